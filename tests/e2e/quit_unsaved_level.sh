#!/usr/bin/env bash
# A quit from a level whose save can't be written (a folder stands where the
# level's "00000001.save" goes): Yes does not end the game as if the level were
# kept, it asks again with the reason; only the second Yes ends the game, with
# exit code 0 and no error.log, and the folder in the save's place untouched.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

cp -r "$src/data" data
quiet_board
make_player Ada
start_to_main_menu
first_level_tip_closed
wait_for 30 board_still || fail "the first level's board did not come to rest"

save="$XDG_DATA_HOME/Vesperquarry/profiles/00000001.save"
rm -rf "$save"
mkdir -p "$save/kept"

# Yes, pressed until the quit either ends the game or asks again: the Yes of
# the first question is held back a moment after it shows.
asked_again() { grep -q "The save at the quit failed: the player is asked again." syslog.log 2>/dev/null; }
python3 "$src/tests/e2e/support/xclose.py" "$window"
# A Return goes only while the first question stands: the line comes before the
# second question shows, and a Return once its hold is over would rightly answer it.
quit_or_asked() { asked_again || process_ended "$game"; }
deadline=$((SECONDS + draw_limit))
until quit_or_asked || [ $SECONDS -ge $deadline ]; do
  xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
  wait_for 2 quit_or_asked || true
done
process_ended "$game" && fail "the game ended on Yes although the level could not be saved, and nobody was told"
asked_again || fail "the quit whose level save failed asked nothing"
grep -q '00000001.save" can.t be' syslog.log || fail "the level's failed save is not in syslog.log"
# The question that came back takes no key meant for the first one.
sleep 1
process_ended "$game" && fail "the game ended without the second Yes"
quit_cleanly "quit anyway"
[ -d "$save/kept" ] || fail "the folder in the level save's place was touched"
echo "a quit whose level can't be saved asks again with the reason and ends only at the second Yes"
