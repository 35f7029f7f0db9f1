#!/usr/bin/env bash
# At most one "?" hint cloud opens, over the piece under the pointer:
# - a piece whose cloud opened before the pause menu took the board away keeps
#   no cloud when the board slides back in under a pointer resting elsewhere;
# - a pointer resting on the corner of four pieces opens one cloud, not four.
# A cloud shows as new ink of its "?" (#FFE49A) above and right of its piece,
# compared with the board at rest before any cloud opened.
set -euo pipefail
PATH="/usr/bin:$PATH"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
play_setup
# No possible-move hint during the check: only the clouds come and go.
quiet_board
make_player Ada
start_to_main_menu
first_level_tip_closed

# The board's cells are 60 apart, centred on its position; $1,$2 is a cell
# (column, row) counted from the top left, printed as its centre.
IFS=, read -r bx by < <("$python" "$play" attr data/game/board/board.xml Board position)
centre() { echo "$((bx - 210 + $1 * 60)) $((by - 210 + $2 * 60))"; }
# A cloud stands 26 right of and 26 above its piece's centre, 32 square.
IFS=, read -r ox oy < <("$python" "$play" attr data/game/board/items/item00.xml HelpCloud position)
cloud_box() { echo "$(($1 + ox - 16)),$(($2 + oy - 16)),32,32"; }
# Whether the cloud of the piece at $1,$2 shows in a fresh screenshot.
cloud_at() {
  local inside
  grab || return 1
  read -r inside _ < <("$python" "$play" new-ink "$work/rest.png" "$work/now.png" "$(cloud_box "$1" "$2")" "#FFE49A")
  [ "$inside" -ge 8 ]
}
# The cells, of those given as "col,row" words, whose cloud shows now: all
# of them read from one fresh screenshot by one process.
clouds_of() {
  local cell x y boxes=() counts shown= i=0
  for cell in "$@"; do
    read -r x y < <(centre "${cell%,*}" "${cell#*,}")
    boxes+=("$(cloud_box "$x" "$y")")
  done
  grab || return 1
  # The first box's new ink inside and outside it, then each further box's inside.
  read -r -a counts < <("$python" "$play" new-ink "$work/rest.png" "$work/now.png" "${boxes[0]}" "#FFE49A" "${boxes[@]:1}")
  counts=("${counts[0]}" "${counts[@]:2}")
  for cell in "$@"; do
    if [ "${counts[i]:-0}" -ge 8 ]; then shown="$shown $cell"; fi
    i=$((i + 1))
  done
  echo "${shown# }"
}
keep() { cp "$work/now.png" "${E2E_KEEP:-$work}/cloud_slide_$1.png" 2>/dev/null || true; }

# The board at rest with the pointer off it: no cloud anywhere.
xdotool mousemove --window "$window" 5 5
wait_for 60 board_still || fail "the board did not come to rest"
grab
cp "$work/now.png" "$work/rest.png"

# A cloud opens over the piece the pointer rests on.
read -r ax ay < <(centre 2 2)
read -r cx cy < <(centre 5 5)
xdotool mousemove --window "$window" "$ax" "$ay"
wait_for 20 cloud_at "$ax" "$ay" || { keep first; fail "no cloud over the piece at $ax,$ay"; }

# The pause menu takes the board away; the pointer goes to another piece's
# place meanwhile and rests there while the board comes back.
xdotool key Escape
wait_for 20 differs "$work/rest.png" 190,70,480,480 0.5 || fail "the pause menu did not take the board away"
xdotool mousemove --window "$window" "$cx" "$cy"
xdotool key Escape
wait_for 20 cloud_at "$cx" "$cy" || { keep back; fail "no cloud over the piece at $cx,$cy after the board came back"; }
shown=$(clouds_of 2,2 5,5)
[ "$shown" = "5,5" ] || { keep back; fail "clouds over $shown after the board came back (only 5,5 is under the pointer)"; }

# The pointer on the corner where four pieces meet.
xdotool mousemove --window "$window" 5 5
wait_for 10 eval '[ -z "$(clouds_of 2,2 5,5)" ]' || fail "the cloud stayed after the pointer left"
corner=("$((ax + 30))" "$((ay + 30))")
xdotool mousemove --window "$window" "${corner[@]}"
four=(2,2 3,2 2,3 3,3)
wait_for 20 eval '[ -n "$(clouds_of "${four[@]}")" ]' || { keep corner; fail "no cloud with the pointer at ${corner[*]}"; }
# The clouds a hover opens open together; their opening runs a fifth of a second.
wait_for 10 region_settled "92x92+$((ax + ox - 16))+$((ay + oy - 16))" || true
shown=$(clouds_of "${four[@]}")
[ "$(wc -w <<<"$shown")" -eq 1 ] || { keep corner; fail "clouds over $shown with the pointer on their corner at ${corner[*]}"; }

kill -TERM "$game"
wait_exit "$game" 15
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "one cloud after the board came back, one cloud on the corner of four pieces ($shown)"
