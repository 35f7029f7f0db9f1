#!/usr/bin/env bash
# The profile selection screen with real key events: a typed name and Return
# create the profile, make it the player and close the screen; the profile list
# and the player's file are written to the user folder. The name's font draws
# every character a European keyboard types, the euro sign too: a character
# without a glyph would be refused without a word.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

# The euro sign gets a key of its own for the whole run. Left to itself xdotool
# maps a spare key for the character and takes it back at once, and a busy
# program may look the key up after it went back: the character is lost.
spare=$(xmodmap -pke | awk 'NF == 3 {key = $2} END {print key}')
[ -n "$spare" ] || fail "no spare key code for the euro sign"
xmodmap -e "keycode $spare = EuroSign"

start_probe select_profile_probe
xdotool windowfocus --sync "$window"
xdotool type --delay 80 "Zoe-7€"
xdotool key Return
# The probe prints the name narrow: the euro sign as "?".
expect_events "ok Zoe-7?"
wait_exit "$probe_pid" 10
[ "$status" -eq 0 ] || fail "exit code $status: $(cat "$work/probe.err")"

user="$XDG_DATA_HOME/Vesperquarry"
list="$user/profiles/profiles.xml"
[ -f "$list" ] || list=$(find "$user" -name profiles.xml | head -n1)
[ -n "$list" ] && [ -f "$list" ] || fail "no profiles.xml in $user"
iconv -f UTF-16 -t UTF-8 "$list" 2>/dev/null | grep -q 'Zoe-7€' ||
  fail "profiles.xml does not list Zoe-7€: $(iconv -f UTF-16 -t UTF-8 "$list")"
player=$(find "$(dirname "$list")" -name '00000001.*' | head -n1)
[ -n "$player" ] || fail "no player file beside $list"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "typed a name, Return created the profile and its player file"
