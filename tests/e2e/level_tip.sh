#!/usr/bin/env bash
# A new player's first level shows the round-start tip on the real program:
# the logo skipped by a click, a typed name in the new-player dialog, the menu,
# Play, the opening story skipped, and then, once the board has settled, the
# tip's panel over the board. Its OK button closes it, and the player's profile
# records it as done when the game ends. A first match brings the gauge's tip
# and then the ring's, which speaks of what runs out there, moves. The level here has no moves at all:
# the moves box says so above it, as it does when a level's moves run out.
#
# The tip is found by its panel's flat colour (the commonest colour of the
# panel's picture), which nothing else on the game's screens shows over a
# panel's area; its OK button sits where the tip's layout puts it above the
# panel's lower edge.
set -euo pipefail
# The support's helpers run python3: the system's, which is quick to start.
PATH="/usr/bin:$PATH"
out="$(pwd)/level_tip"
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/tip_text.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"
play_setup
source "$(dirname "$0")/support/saved_board.bash"
# The possible-move hint would follow the round-start tip after ten quiet
# seconds; here it waits ten minutes (the longest the board takes), longer than
# the check, so that only one tip is on the board.
quiet_board
# The level starts with no moves left, to read what the moves box says then.
sed -i 's/\(<Row [^>]* start="\)[0-9]*"/\10"/' data/balance.xml
grep -q 'start="0"' data/balance.xml || fail "no start of moves in the balance"
at() { "$python" "$play" at "data/$1" "$2"; }

start_game_window -data "$(data_arg "$work/data")"

# The logo, skipped by a click.
wait_for "$draw_limit" eval '[ "$(centre_colour)" = "#F0B429" ]' || fail "no logo: the centre is $(centre_colour)"
grab
cp "$work/now.png" "$work/logo.png"
click_at 400 300

# The new-player dialog: a typed name, confirmed by Return. On a busy machine
# the dialog may not take keys yet when it shows, so the name is typed again.
wait_for "$draw_limit" differs "$work/logo.png" 160,180,480,240 0.3 || fail "no new-player dialog after the logo"
wait_for "$draw_limit" tip_gone || fail "a tip over the new-player dialog"
grab
cp "$work/now.png" "$work/name.png"
read -r ex ey < <(at ui/newuser.xml NameEdit)
# Return is pressed only once the name shows: on an empty field it changes the
# dialog without closing it, which would pass for the close.
# The logo's click may end on the dialog as it comes and take the keys from its
# field: the field is clicked first, as a player would.
for attempt in 1 2 3 4 5 6; do
  xdotool windowfocus --sync "$window"
  click_at "$ex" "$ey"
  xdotool type --delay 80 "Ada"
  if wait_for 3 differs "$work/name.png" "$((ex - 180)),$((ey - 20)),360,40" 0.01; then
    xdotool key Return
    wait_for 5 differs "$work/name.png" 160,180,480,240 0.3 && break
  fi
  xdotool key --delay 30 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
done
[ -n "$(find "$XDG_DATA_HOME" -type f | head -n1)" ] || fail "no profile after the name"

# The menu's Play starts the opening story; Skip ends it.
play_past_story

# The first level: the board fills and settles, and the round-start tip shows.
wait_for 90 tip_shows || fail "no tip in the first level"
cp "$work/now.png" "$work/tip.png"
read -r tx ok_y < <(tip_ok)

# The tip's arrows wobble on while the loop rests between their steps: of
# grabs one after another, nearly every one finds them moved (only about the
# turn of a wobble may two look alike). A loop that slept past their steps
# would show them still for half a second at a time.
grab
cp "$work/now.png" "$work/wobble.png"
moved=0
for look in $(seq 16); do
  grab
  share=$("$python" "$play" changed "$work/wobble.png" "$work/now.png" 0,0,800,600)
  awk -v a="$share" 'BEGIN {exit !(a > 0)}' && moved=$((moved + 1))
  cp "$work/now.png" "$work/wobble.png"
done
echo "the tip's arrows moved between $moved of 16 grabs" >&2
[ "$moved" -ge 11 ] || fail "the tip's arrows moved between only $moved of 16 grabs one after another"

# The OK button closes it.
close_tip_at "$tx" "$ok_y"

# A first match scores (the level goes on without moves): the gauge's tip
# comes, and then the ring's, its arrow on the moves box, which says what runs
# out there: moves. Both are kept in level_tip/.
pause_and_save || fail "the level wrote no save game when it lost the focus"
resume
swap || fail "no matching swap on the saved board"
wait_for 30 tip_shows || fail "no gauge tip after a first match"
cp "$work/now.png" "$out/gauge-tip.png"
read -r tx ok_y < <(tip_ok)
close_tip_at "$tx" "$ok_y"
wait_for 30 tip_shows || fail "no ring tip after the gauge's"
cp "$work/now.png" "$out/ring-tip.png"
tip_reads "moves" || fail "the ring's tip does not speak of moves"
read -r tx ok_y < <(tip_ok)
close_tip_at "$tx" "$ok_y"

# Out of moves the level goes on, and the label above the moves box says so:
# "No moves left" reaches the box's left edge, where "Moves left" leaves room.
label_ink() { "$python" "$play" ink "$work/now.png" 12,3,18,24 "#D8C8FF"; }
no_moves_said() { grab && awk -v a="$(label_ink)" 'BEGIN {exit !(a >= 0.1)}'; }
wait_for 10 no_moves_said || fail "the moves box does not say that no moves are left (ink $(label_ink) at its left)"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
# The round-start tip is tip 1; the profile is written in UTF-16.
profile=$(grep -l . "$XDG_DATA_HOME"/*/profiles/0*.xml | head -n1)
[ -n "$profile" ] || fail "no player profile"
iconv -f UTF-16 -t UTF-8 "$profile" | grep -q '<prop Name="tut_TutorialShowed_1" Val="1"' ||
  fail "the closed round-start tip is not recorded as done in $profile"
echo "the first level showed the round-start tip over the board, its OK at $tx,$ok_y closed it for good"
