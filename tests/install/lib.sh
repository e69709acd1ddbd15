# Shared by the installation checks. Source it after setting build and app_id.

# The files an installation must hold, relative to its prefix, one a line, sorted.
expected_files() {
  sed "s/@ID@/$app_id/g" "$(dirname "${BASH_SOURCE[0]}")/installed-files.txt" | LC_ALL=C sort
}

# Installs the build into the prefix $1, quietly unless it fails.
install_into() {
  cmake --install "$build" --prefix "$1" >"$1.log" 2>&1 || { cat "$1.log"; return 1; }
}

# Fails unless the two sorted lists (files) are the same; prints what is missing and what is extra.
same_files() {
  local what=$1 expected=$2 actual=$3
  if ! diff -u --label expected --label "$what" "$expected" "$actual"; then
    echo "FAIL: $what does not hold the listed files (- missing, + extra)"
    return 1
  fi
}
