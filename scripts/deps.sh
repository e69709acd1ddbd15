#!/usr/bin/env bash
# Installs the Debian/Ubuntu packages that building Wittlet needs, when they are missing.
#   scripts/deps.sh build   compiler, CMake, Ninja, Qt 6
#   scripts/deps.sh test    the above and what the desktop tests use (Xvfb, a tray host, xdotool,
#                           a window manager to minimize with, strace to see the program's file looks,
#                           mutt to take a printed signature as a mail program does, fortune files
#                           to import, libxml2-utils to check the HTML signature, GTK's platform
#                           theme with the Adwaita dark theme for the dark desktop) and what the
#                           installation checks use (the desktop-file and AppStream validators,
#                           dpkg-shlibdeps for the package's dependencies, lintian to check the
#                           package), and weston with Qt's Wayland platform to run the program as a
#                           Wayland client
#   scripts/deps.sh bench   the above and Google Benchmark, and fortune to time a printed signature
#                           against
#   scripts/deps.sh format  clang-format, for the format check
#   scripts/deps.sh tidy    clang-tidy, for scripts/tidy.sh
set -euo pipefail

packages=(g++ cmake ninja-build qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev)
case "${1:-build}" in
  build) ;;
  test) packages+=(xvfb xauth x11-utils xdotool trayer dbus e2fsprogs openbox strace mutt unrtf
                   fortunes-min libxml2-utils desktop-file-utils appstream dpkg-dev file lintian
                   at-spi2-core python3-pyatspi qt6-gtk-platformtheme gnome-themes-extra weston
                   qt6-wayland) ;;
  bench) packages+=(libbenchmark-dev fortune-mod) ;;
  format) packages=(clang-format) ;;
  tidy) packages=(clang-tidy) ;;
  *) echo "usage: $0 build|test|bench|format|tidy" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "Wittlet needs these Debian packages: ${missing[*]}" >&2
  echo "Install them as root (apt-get install ${missing[*]}) or run this again as a user with sudo." >&2
  exit 1
fi

echo "Installing ${missing[*]} ..."
install() { "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; }
install || { "${as_root[@]}" apt-get update && install; } || {
  echo "Could not install ${missing[*]}; install them as root and run this again." >&2
  exit 1
}
