#!/usr/bin/env bash
# mutt takes the signature from Wittlet's standard output, as its command-signature convention
# says (set signature="command|"): mutt sends one message through a sendmail stub, and the
# message it wrote must end with Wittlet's signature.
#
# mutt's batch mode (a body on standard input) never appends $signature (its manual, "Batch
# Composition Flow"), so mutt composes as it does for a user: under a pseudo-terminal (script),
# with an editor that changes nothing, and a hook that sends from the compose menu. No key is
# typed and nothing waits on the clock.
#   mutt_signature.sh WITTLET GOLDEN
# Exit 77 (skipped) when mutt is not installed.
set -euo pipefail
wittlet=$1
golden=$2

if ! command -v mutt >/dev/null 2>&1; then
  echo "SKIPPED: mutt is not installed (scripts/deps.sh test installs it)."
  exit 77
fi
if ! command -v script >/dev/null 2>&1; then
  echo "SKIPPED: script (util-linux) is not installed; mutt needs a terminal to add a signature."
  exit 77
fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
program=$root/program
mkdir -p "$program" "$root/home/.config/Wittlet"
# The program is the executable and the modules beside it.
cp "$wittlet" "$(dirname "$wittlet")"/wittlet-*.so "$program/"

# One quip and three enabled fields (quip.dat and the fields file are Windows-1252).
printf '%-250s' 'Café au lait & <tea>' | iconv -f UTF-8 -t WINDOWS-1252 > "$program/quip.dat"
{
  printf '"1","Jan Novák"\r\n"0","not shown"\r\n"1","jan@example.org"\r\n'
  for _ in 4 5 6 7 8; do printf '"0",""\r\n'; done
  printf '"1","Wittlet user"\r\n'
  for _ in 10 11 12 13 14 15 16; do printf '"0",""\r\n'; done
  printf '"1"\r\n'
} | iconv -f UTF-8 -t WINDOWS-1252 > "$program/fields.dat"
printf '[SigFile]\nPath=%s/\nName=sig.txt\n' "$root" > "$root/home/.config/Wittlet/Wittlet.conf"

# The sendmail stub keeps the message mutt hands it.
cat > "$root/sendmail" <<STUB
#!/bin/sh
cat > "$root/sent.eml"
STUB
chmod +x "$root/sendmail"

cat > "$root/muttrc" <<RC
set sendmail="$root/sendmail"
set signature="$program/wittlet --print-signature|"
set sig_dashes=yes
set from="jan@example.org"
set use_from=yes
set record=""
set charset="utf-8"
set send_charset="utf-8"
set folder="$root"
set spoolfile="$root/inbox"
set editor="true"
set autoedit=yes
set edit_headers=yes
set abort_unmodified=no
send2-hook . 'push <send-message>'
RC
: > "$root/inbox"

export HOME=$root/home XDG_CONFIG_HOME=$root/home/.config XDG_DATA_HOME=$root/home/.local/share
export LC_ALL=C.UTF-8
# Wittlet needs no display for this; mutt takes no terminal in batch mode.
unset DISPLAY WAYLAND_DISPLAY
echo "Hello from mutt." > "$root/body.txt"
TERM=xterm timeout 60 script -qec \
  "mutt -n -F '$root/muttrc' -i '$root/body.txt' -s 'Signature test' reader@example.org" \
  /dev/null > "$root/terminal.log" 2>&1 < /dev/null || {
  echo "FAIL: mutt did not end by itself; its screen:"; tr -s '\r' '\n' < "$root/terminal.log" | tail -n 5
  exit 1
}

[ -s "$root/sent.eml" ] || { echo "FAIL: mutt handed no message to sendmail"; exit 1; }
# The body after the signature dashes, with the transfer encoding undone where mutt chose one.
body=$(python3 - "$root/sent.eml" <<'PY'
import email, sys
from email import policy
msg = email.message_from_binary_file(open(sys.argv[1], 'rb'), policy=policy.default)
sys.stdout.write(msg.get_body(('plain',)).get_content())
PY
)
expected=$(cat "$golden")
case "$body" in
  *"-- "$'\n'"$expected"*) echo "PASS: mutt's message ends with Wittlet's signature." ;;
  *) echo "FAIL: the signature is not in mutt's message. Message body:"; printf '%s\n' "$body"
     echo "Expected after '-- ':"; cat "$golden"; exit 1 ;;
esac
