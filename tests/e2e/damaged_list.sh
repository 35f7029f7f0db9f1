#!/usr/bin/env bash
# A played player, then the list of players cut short, overwritten with
# random bytes or giving her a wrong number: the next start opens that player
# again without a question, makes no new player, keeps the damaged list aside,
# and after the quit the list names her once more.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

profiles="$XDG_DATA_HOME/Vesperquarry/profiles"

start_game_window
new_player LongRun
quit_cleanly "first start"
grep -q 'Name="LongRun" ID="1"' <<<"$(list_text)" || fail "LongRun is not listed: $(list_text)"
cp "$profiles/profiles.xml" kept_list
printf 'a level in progress' >"$profiles/00000001.save"

# A list with LongRun under a number that is not hers: she would start afresh
# beside her own file, lose it to the entry before, or (9, Later's file) play
# and be saved on Later's progress. Later's file, saved
# after hers, is left out of these lists: she plays on all the same, as the
# list still names her.
listed_as() { printf '<?xml version="1.0"?>\n<Profiles NextID="2" CurrentUser="LongRun" NowPlaying="0">%s</Profiles>\n' "$1"; }
later='<?xml version="1.0"?>\n<Props Player="Later"><prop Name="pl_Title" Val="later" Type="WString"/></Props>\n'
for damage in cut random 3 0 4294967295 4000000000 9 twice; do
  rm -f "$profiles"/profiles.xml.damaged* "$profiles/00000009.xml"
  players=2
  case $damage in
    cut) head -c 100 kept_list >"$profiles/profiles.xml"; players=1 ;;
    random) head -c 3000 /dev/urandom >"$profiles/profiles.xml"; players=1 ;;
    twice) listed_as '<Profile Name="LongRun" ID="01"/><Profile Name="Other" ID="1"/>' >"$profiles/profiles.xml" ;;
    *) listed_as "<Profile Name=\"LongRun\" ID=\"$damage\"/>" >"$profiles/profiles.xml" ;;
  esac
  if [ "$players" -eq 2 ]; then
    printf "$later" >"$profiles/00000009.xml"
    touch -d '-1 hour' "$profiles/00000001.xml"
  fi
  cp "$profiles/profiles.xml" damaged_list
  rm -f error.log syslog.log
  # Under a question the menu would take no input.
  start_to_usable_menu "$damage"
  quit_cleanly "$damage"
  list=$(list_text)
  grep -q 'CurrentUser="LongRun"' <<<"$list" || fail "$damage: LongRun is not the current player: $list"
  grep -q '<Profile Name="LongRun" ID="1"' <<<"$list" || fail "$damage: LongRun is not listed: $list"
  [ "$(grep -c '<Profile ' <<<"$list")" -eq "$players" ] || fail "$damage: a player was made unasked or lost: $list"
  [ ! -e "$profiles/00000002.xml" ] || fail "$damage: a new player's file was written"
  [ "$(cat "$profiles/00000001.save")" = "a level in progress" ] || fail "$damage: the level in progress changed"
  cmp -s damaged_list "$profiles/profiles.xml.damaged" || fail "$damage: the damaged list is not kept aside"
  grep -q "profiles.xml\" can't be read: it is rebuilt from the players' files: $players players" syslog.log ||
    fail "$damage: the rebuilt list and why are not logged: $(cat syslog.log)"
  ! grep -q "not found\|cProfile::" syslog.log || fail "$damage: the list is logged as not found, or with a call stack: $(cat syslog.log)"
done
echo "a damaged list of players is kept aside and rebuilt, and the player it names plays on"
