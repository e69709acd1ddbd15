#!/usr/bin/env bash
# A window start whose window module cannot load says why in a box of the desktop's own where a
# display is there (a start from the desktop's menu shows no standard error), and on standard
# error as before. Fake dialog programs on PATH record what they were asked to show:
#   window_module_box.sh WITTLET
set -euo pipefail
wittlet=$1
fail() { echo "FAIL: $*"; exit 1; }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
# The executable alone, without its window module.
mkdir -p "$root/bare"
cp "$wittlet" "$root/bare/"

# One case a line: the dialog programs on PATH, DISPLAY, WAYLAND_DISPLAY, XDG_CURRENT_DESKTOP,
# then the program expected to show the box ("none": no box).
cases='
xmessage                 :77 -            -    xmessage
zenity,kdialog,xmessage  :77 -            GNOME zenity
zenity,kdialog,xmessage  :77 -            KDE  kdialog
zenity,xmessage          -   wayland-0    -    zenity
xmessage                 -   wayland-0    -    none
zenity,kdialog,xmessage  -   -            -    none
'
n=0
while read -r tools display wayland desktop expected; do
  [ -n "$tools" ] || continue
  n=$((n + 1))
  dir=$root/case$n
  mkdir -p "$dir/bin" "$dir/home"
  for tool in ${tools//,/ }; do
    # shellcheck disable=SC2016  # "$@" and "$a" are the stand-in's own
    printf '#!/bin/sh\nfor a in "$@"; do printf "%%s\\n" "$a"; done >"%s/%s.called"\n' "$dir" "$tool" \
      >"$dir/bin/$tool"
    chmod +x "$dir/bin/$tool"
  done
  environment=(PATH="$dir/bin" HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/.config"
               XDG_DATA_HOME="$dir/home/.local/share" QT_QPA_PLATFORM=offscreen)
  [ "$display" = - ] || environment+=(DISPLAY="$display")
  [ "$wayland" = - ] || environment+=(WAYLAND_DISPLAY="$wayland")
  [ "$desktop" = - ] || environment+=(XDG_CURRENT_DESKTOP="$desktop")
  env -i "${environment[@]}" "$root/bare/wittlet" >"$dir/out.log" 2>&1 &&
    fail "case $n: the start without its window module succeeded"
  grep -q '^wittlet: the window cannot be shown: .*wittlet-window' "$dir/out.log" ||
    fail "case $n: standard error does not say why: $(cat "$dir/out.log")"
  called=$(cd "$dir" && for f in *.called; do [ -e "$f" ] && printf '%s ' "${f%.called}"; done; true)
  if [ "$expected" = none ]; then
    [ -z "$called" ] || fail "case $n: a box ($called) where none can show"
  else
    [ "$called" = "$expected " ] || fail "case $n: the box came from '$called', not $expected"
    grep -q -e '^The window cannot be shown: .*wittlet-window' \
      -e '^--text=The window cannot be shown: .*wittlet-window' "$dir/$expected.called" ||
      fail "case $n: the box does not say why: $(cat "$dir/$expected.called")"
    grep -qx 'Wittlet' "$dir/$expected.called" || grep -qx -- '--title=Wittlet' "$dir/$expected.called" ||
      fail "case $n: the box has no title Wittlet: $(cat "$dir/$expected.called")"
  fi
  echo "case $n ($tools; DISPLAY $display, WAYLAND_DISPLAY $wayland, desktop $desktop): ${called:-no box}"
done <<<"$cases"
[ "$n" -eq 6 ] || fail "ran $n cases, not 6"
echo "PASS: the reason shows in the desktop's box where a display is there"
