#!/usr/bin/env bash
# Players under the first and the last ID a list can give (0 and 4294967295)
# are listed again from their files when the list is lost; and a stray file
# under a high ID, with no list, leaves the lower IDs free: a new player made
# on the Change player screen gets one.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
player_file() { printf '<?xml version="1.0"?>\n<Props Player="%s"><prop Name="pl_Title" Val="%s" Type="WString"/></Props>\n' "$1" "$2"; }

mkdir -p "$profiles"
printf '<?xml version="1.0"?>\n<Profiles NextID="1" CurrentUser="Last" NowPlaying="0"><Profile Name="Zero" ID="0"/><Profile Name="Last" ID="4294967295"/></Profiles>\n' >"$profiles/profiles.xml"
player_file Zero "Zero's title" >"$profiles/00000000.xml"
player_file Last "Last's title" >"$profiles/4294967295.xml"
start_to_usable_menu "listed"
quit_cleanly "listed"
rm "$profiles/profiles.xml"
start_to_usable_menu "list lost"
quit_cleanly "list lost"
list=$(list_text)
grep -q '<Profile Name="Zero" ID="0"' <<<"$list" || fail "Zero is not listed again: $list"
grep -q '<Profile Name="Last" ID="4294967295"' <<<"$list" || fail "Last is not listed again: $list"
grep -q 'CurrentUser="Last"' <<<"$list" || fail "Last does not play on: $list"
grep -q "Last&apos;s title\|Last's title" <<<"$(iconv -f UTF-16 -t UTF-8 "$profiles/4294967295.xml")" ||
  fail "Last's progress was lost"

rm -rf "$profiles" error.log
mkdir -p "$profiles"
player_file Max "Max's title" >"$profiles/4294967294.xml"
cp "$profiles/4294967294.xml" max
start_to_usable_menu "stray file"
made() { [ -e "$profiles/00000001.xml" ]; }
for attempt in 1 2 3 4 5; do
  click_at 42 66
  sleep 2
  xdotool windowfocus --sync "$window"
  xdotool key --delay 30 End BackSpace BackSpace BackSpace BackSpace
  xdotool type --delay 80 Ada
  xdotool key Return
  wait_for 5 made && break
done
made || fail "no new player could be made: $(ls "$profiles")"
quit_cleanly "stray file"
list=$(list_text)
grep -q '<Profile Name="Ada" ID="1"' <<<"$list" || fail "Ada did not get ID 1: $list"
grep -q '<Profile Name="Max" ID="4294967294"' <<<"$list" || fail "Max is no longer listed: $list"
cmp -s max "$profiles/4294967294.xml" || grep -q "Max&apos;s title\|Max's title" \
  <<<"$(iconv -f UTF-16 -t UTF-8 "$profiles/4294967294.xml")" || fail "Max's progress was written over"
echo "the first and the last ID are players' like any other, and a stray high ID blocks no new player"
