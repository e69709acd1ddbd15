#!/usr/bin/env bash
# cpack builds the Debian package from the install rules: it holds the same files as an
# installation, under /usr, and depends on the Qt 6 runtime.
#   deb_files.sh BUILD_DIR APP_ID MODULE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
module_dir=$3
# shellcheck source=tests/install/lib.sh
. "$(dirname "$0")/lib.sh"

for tool in cpack dpkg-deb; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
root=$(mktemp -d /tmp/wittlet-deb.XXXXXX)
trap 'rm -rf "$root"' EXIT

(cd "$root" && cpack -G DEB --config "$(cd "$build" && pwd)/CPackConfig.cmake" -B "$root/out" \
  >"$root/cpack.log" 2>&1) || { cat "$root/cpack.log"; exit 1; }
deb=$(find "$root/out" -maxdepth 1 -name 'wittlet_*.deb' | head -n 1)
[ -n "$deb" ] || { cat "$root/cpack.log"; echo "FAIL: cpack made no wittlet_*.deb"; exit 1; }
echo "built $(basename "$deb")"

expected_files "$app_id" "$module_dir" | sed 's|^|usr/|' >"$root/expected"
# dpkg-deb -c lists like tar -tv: the name is everything after the fifth field.
dpkg-deb -c "$deb" | grep -v '^d' | sed -E 's/^([^ ]+ +){5}//; s|^\./||' | LC_ALL=C sort >"$root/packaged"
same_files "the package" "$root/expected" "$root/packaged"

[ "$(dpkg-deb -f "$deb" Package)" = wittlet ] || { echo "FAIL: the package is not named wittlet"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins; do
  case ", $depends," in *", $lib"[\ ,]*) ;; *) echo "FAIL: the package does not depend on $lib"; exit 1 ;; esac
done
echo "PASS: the package holds the installation's files under /usr and depends on the Qt runtime"
