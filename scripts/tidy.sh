#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source file of src/, with the compile
# commands of a build folder; silent and exit status 0 when the code is clean.
#   scripts/tidy.sh                 uses build-dev/ (configured with the dev preset when missing)
#   scripts/tidy.sh build           uses another build folder, e.g. the default preset's
#   scripts/tidy.sh build-dev FILE  checks only the files named (paths from the repository root)
# TIDY_JOBS sets how many files are checked at once (default: 2).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh tidy

build=${1:-build-dev}
shift || true
if [ ! -f "$build/compile_commands.json" ]; then
    # The sources include no generated file, so configuring is enough; nothing is compiled.
    [ "$build" = build-dev ] || { echo "$build/compile_commands.json is missing" >&2; exit 2; }
    cmake --preset dev >/dev/null
fi

if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files 'src/*.cpp')
fi
# run-clang-tidy takes regular expressions: each file as an exact absolute path.
patterns=()
for f in "${files[@]}"; do
    patterns+=("^$(realpath "$f" | sed 's/[.[\*^$+?(){}|]/\\&/g')\$")
done
run-clang-tidy -quiet -p "$build" -j "${TIDY_JOBS:-2}" "${patterns[@]}" >"$build/tidy.log" 2>&1 || {
    # The log without the command lines and the counts of suppressed warnings in Qt's headers.
    grep -vE '^(clang-tidy|Running clang-tidy|[0-9]+ warnings? (and [0-9]+ errors? )?generated|Suppressed [0-9]+ warnings|Use -header-filter|Error while processing)' \
        "$build/tidy.log" >&2
    echo "clang-tidy found the above (full log: $build/tidy.log)" >&2
    exit 1
}
