#!/usr/bin/env bash
# No list of players, and beside Zed's file two files under other spellings of
# Zed's ID, naming Aaron: the start opens Zed with Zed's own progress, and after
# the quit Zed's file still names Zed while the other two are as they were.
# The rebuild is one plain line of syslog.log.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

profiles="$XDG_DATA_HOME/Vesperquarry/profiles"
mkdir -p "$profiles"
player_file() { printf '<?xml version="1.0"?>\n<Props Player="%s"><prop Name="pl_Title" Val="%s" Type="WString"/></Props>\n' "$1" "$2"; }
player_file Zed "Zed's title" >"$profiles/00000001.xml"
player_file Aaron "Aaron's title" >"$profiles/1.xml"
player_file Aaron "Aaron's title" >"$profiles/000000001.xml"
cp "$profiles/1.xml" aaron

start_to_usable_menu "same ID"
quit_cleanly "same ID"
zed=$(iconv -f UTF-16 -t UTF-8 "$profiles/00000001.xml")
grep -q 'Player="Zed"' <<<"$zed" || fail "Zed's file names another player: ${zed:0:120}"
grep -q "Zed&apos;s title\|Zed's title" <<<"$zed" || fail "Zed's progress was not Zed's"
for other in 1.xml 000000001.xml; do
  cmp -s aaron "$profiles/$other" || fail "$other was written"
done
list=$(iconv -f UTF-16 -t UTF-8 "$profiles/profiles.xml")
grep -q 'CurrentUser="Zed"' <<<"$list" || fail "Zed is not the current player: $list"
[ "$(grep -c '<Profile ' <<<"$list")" -eq 1 ] || fail "not Zed alone is listed: $list"
grep -q "rebuilt from the players' files: 1 players" syslog.log || fail "the rebuild is not logged: $(cat syslog.log)"
! grep -q "not found" syslog.log || fail "syslog.log says a file was not found: $(cat syslog.log)"
echo "a file under another spelling of a player's ID is no player's and is never written"
