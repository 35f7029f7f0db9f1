#!/usr/bin/env bash
# A played player, then the list of players cut short or overwritten with
# random bytes: the next start opens that player again without a question,
# makes no new player, and after the quit the list names it once more.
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

for damage in cut random; do
  case $damage in
    cut) head -c 100 kept_list >"$profiles/profiles.xml" ;;
    random) head -c 3000 /dev/urandom >"$profiles/profiles.xml" ;;
  esac
  rm -f error.log syslog.log
  # Under a question the menu would take no input.
  start_to_usable_menu "$damage"
  quit_cleanly "$damage"
  list=$(list_text)
  grep -q 'CurrentUser="LongRun"' <<<"$list" || fail "$damage: LongRun is not the current player: $list"
  grep -q '<Profile Name="LongRun" ID="1"' <<<"$list" || fail "$damage: LongRun is not listed: $list"
  [ "$(grep -c '<Profile ' <<<"$list")" -eq 1 ] || fail "$damage: a player was made unasked: $list"
  [ ! -e "$profiles/00000002.xml" ] || fail "$damage: a new player's file was written"
  [ "$(cat "$profiles/00000001.save")" = "a level in progress" ] || fail "$damage: the level in progress changed"
  grep -q "profiles.xml\" can't be read: it is rebuilt from the players' files: 1 players" syslog.log ||
    fail "$damage: the rebuilt list and why are not logged: $(cat syslog.log)"
  ! grep -q "not found\|cProfile::" syslog.log || fail "$damage: the list is logged as not found, or with a call stack: $(cat syslog.log)"
done
echo "a damaged list of players is rebuilt and the played player plays on"
