#!/usr/bin/env bash
# cmake --install into a temporary prefix: exactly the listed files (installed-files.txt), a
# .desktop file that desktop-file-validate accepts and whose StartupWMClass is the windows'
# class, and AppStream metadata that appstreamcli accepts offline.
#   install_files.sh BUILD_DIR APP_ID MODULE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
app_id=$2
module_dir=$3
# shellcheck source=tests/install/lib.sh
. "$(dirname "$0")/lib.sh"

for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/deps.sh test)"; exit 77; }
done
root=$(mktemp -d /tmp/wittlet-install.XXXXXX)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix

install_into "$build" "$prefix"
expected_files "$app_id" "$module_dir" >"$root/expected"
(cd "$prefix" && find . -mindepth 1 ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$root/installed"
same_files "the installation" "$root/expected" "$root/installed"
echo "installed, as listed:"
sed 's/^/  /' "$root/installed"

desktop=$prefix/share/applications/$app_id.desktop
desktop-file-validate "$desktop"
# Qt names the windows' class after the application, "Wittlet".
grep -qx 'StartupWMClass=Wittlet' "$desktop" || { echo "FAIL: StartupWMClass is not Wittlet"; exit 1; }
grep -qx "Icon=$app_id" "$desktop" || { echo "FAIL: the icon is not $app_id"; exit 1; }
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
  "$prefix/share/metainfo/$app_id.metainfo.xml" || { echo "FAIL: no launchable $app_id.desktop"; exit 1; }
for size in 16 22 24 32 48 64 128 256; do
  file "$prefix/share/icons/hicolor/${size}x$size/apps/$app_id.png" | grep -q "PNG image data, $size x $size" ||
    { echo "FAIL: the ${size}x$size icon is not a $size px PNG"; exit 1; }
done

# An installed copy keeps its collection in the per-user data directory, also where it could
# write beside itself (a prefix in the home, as ~/.local is).
printf 'One quip\nAnother quip\n' >"$root/quips.txt"
(export HOME=$root/home XDG_DATA_HOME=$root/home/.local/share XDG_CONFIG_HOME=$root/home/.config \
   QT_QPA_PLATFORM=offscreen
 cd / && "$prefix/bin/wittlet" --import "$root/quips.txt") >"$root/import.log" 2>&1 ||
  { cat "$root/import.log"; echo "FAIL: the installed --import did not run"; exit 1; }
[ -s "$root/home/.local/share/Wittlet/quip.dat" ] ||
  { cat "$root/import.log"; echo "FAIL: the import did not go to ~/.local/share/Wittlet/quip.dat"; exit 1; }
[ "$(ls "$prefix/bin")" = wittlet ] ||
  { echo "FAIL: the installed program wrote into its bin directory: $(ls "$prefix/bin")"; exit 1; }
echo "the installed --import kept its collection in ~/.local/share/Wittlet"
echo "PASS: the installation holds the listed files; the desktop file and the metadata validate"
