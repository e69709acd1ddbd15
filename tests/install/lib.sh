# shellcheck shell=bash
# Shared by the installation checks. Source it: . "$(dirname "$0")/lib.sh"

# APP_ID MODULE_DIR -> the files an installation must hold, relative to its prefix, one a line,
# sorted. MODULE_DIR is where the modules go under the prefix (lib/wittlet, or the multiarch
# lib/<triplet>/wittlet under /usr).
expected_files() {
  sed "s/@ID@/$1/g; s|@MODULES@|$2|g" "$(dirname "${BASH_SOURCE[0]}")/installed-files.txt" |
    LC_ALL=C sort
}

# BUILD_DIR PREFIX: installs the build into the prefix, quietly unless it fails.
install_into() {
  cmake --install "$1" --prefix "$2" >"$2.log" 2>&1 || { cat "$2.log"; return 1; }
}

# Fails unless the two sorted lists (files) are the same; prints what is missing and what is extra.
same_files() {
  local what=$1 expected=$2 actual=$3
  if ! diff -u --label expected --label "$what" "$expected" "$actual"; then
    echo "FAIL: $what does not hold the listed files (- missing, + extra)"
    return 1
  fi
}
