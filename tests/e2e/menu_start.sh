#!/usr/bin/env bash
# A first start on the default data: the logo passes, the menu asks for a name
# (the new-player dialog over the disabled menu, its OK greyed while the name is
# empty), a typed name and Return give the enabled menu with the name on it; a
# caption is drawn letter for letter as the font has it, at rest and waving
# under the pointer; the exit question over the menu does
# not end the game while it is open, and No gives the menu back; Play leads a
# new player through the opening story (skipped) to a level, which the player's file
# remembers; a close then ends the game cleanly.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

title=$(window_title)
start_game
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 800x600"

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# The colour of pixel ($2, $3) of screenshot $1 as #RRGGBB.
pixel() { colour_in "$work/$1.png" "$2" "$3"; }
now() { shot now && pixel now "$1" "$2"; }
# Teal (an enabled button): green and blue well above red.
teal() { local c=$1; (( 16#${c:3:2} > 16#${c:1:2} + 40 && 16#${c:5:2} > 16#${c:1:2} + 40 )); }

logo="#F0B429"
frame=$(question_frame_colour)
# Points of the layouts: inside the name dialog's panel (over the menu's logo
# when the dialog is gone), the Play button's face, the profile name's line.
panel_x=400 panel_y=200 play_x=330 play_y=350

name_asked() { [ "$(now $panel_x $panel_y)" = "$frame" ]; }
# A loaded machine may show the window only after the logo has gone; a logo
# that is seen is skipped with a key.
logo_or_name() { [ "$(centre_colour)" = "$logo" ] || name_asked; }
wait_for "$draw_limit" logo_or_name || fail "neither the logo nor the new-player dialog showed"
if [ "$(centre_colour)" = "$logo" ]; then
  shot logo
  xdotool key space
fi
wait_for "$draw_limit" name_asked || fail "no new-player dialog: ($panel_x, $panel_y) is $(now $panel_x $panel_y), not $frame"
sleep 1
shot asked
teal "$(pixel asked $play_x $play_y)" && fail "Play is usable while the name is asked"
# OK is greyed while the name is empty, its caption too: white letters on it
# say that it answers.
white_on_ok() {
  convert "$work/$1.png" -crop 60x26+370+352 +repage -channel RGB -threshold 94% -separate \
    -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:
}
[ "$(white_on_ok asked)" -eq 0 ] || fail "OK is written in white while the name is empty ($(white_on_ok asked) white pixels)"

xdotool type --delay 80 "Zoe"
xdotool key Return
menu_usable() { shot now && [ "$(pixel now $panel_x $panel_y)" != "$frame" ] && teal "$(pixel now $play_x $play_y)"; }
wait_for "$draw_limit" menu_usable || fail "no enabled menu after the name: Play is $(now $play_x $play_y)"
sleep 1
shot menu
[ "$(pixel menu 400 300)" != "$logo" ] || fail "the menu's centre is the logo screen's gold"
if [ -f "$work/logo.png" ]; then
  compare -metric AE "$work/logo.png" "$work/menu.png" /dev/null 2>"$work/diff" || true
  [ "$(cat "$work/diff")" != "0" ] || fail "the menu looks like the logo screen"
fi
# The name is drawn where the empty line was: near-white letters in its line.
letters() {
  convert "$work/$1.png" -crop 100x24+30+16 +repage -channel RGB -threshold 78% -separate \
    -evaluate-sequence min -format '%[fx:round(mean*w*h)]' info:
}
[ "$(letters menu)" -gt $(($(letters asked) + 20)) ] ||
  fail "no name drawn at the top left of the menu ($(letters asked) white pixels before, $(letters menu) after)"

# The Achievements caption, read letter by letter against the font: each letter
# drawn texel for pixel (none a column thinner or thicker), all on one line at
# rest; under the pointer they wave, one pixel below and above by turns.
caption_tops() {
  /usr/bin/python3 "$src/tests/e2e/support/play.py" letters "$work/$1.png" 290,440,220,50 Achievements \
    "$src/data/fonts/body.fnt"
}
xdotool mousemove --window "$window" 5 300
sleep 1
shot caption
read -r -a tops < <(caption_tops caption)
line=${tops[0]}
for at in "${!tops[@]}"; do
  [ "${tops[$at]}" = "$line" ] || fail "the Achievements caption is not drawn as the font has it: letter tops ${tops[*]}"
done
xdotool mousemove --window "$window" 400 465
sleep 1.5
shot waving
read -r -a tops < <(caption_tops waving)
for at in "${!tops[@]}"; do
  want=$((line + (at % 2 == 0 ? 1 : -1)))
  [ "${tops[$at]}" = "$want" ] || fail "the hovered Achievements caption does not wave evenly: letter tops ${tops[*]} about $line"
done
xdotool mousemove --window "$window" 5 300

# Change player: the screen's top shows the game's gem, not an empty box that
# reads as a text field, and the list and its layout, which have no picture,
# draw nothing (the list's empty part is the panel's dark colour, not a white
# rectangle). Cancel closes it.
click_at 130 65
dark() { local c=$1; (( 16#${c:1:2} < 90 && 16#${c:3:2} < 90 && 16#${c:5:2} < 110 )); }
gold() { local c=$1; (( 16#${c:1:2} > 180 && 16#${c:3:2} > 120 && 16#${c:5:2} < 110 )); }
players_shown() { shot now && teal "$(pixel now 560 500)"; }
wait_for "$draw_limit" players_shown || fail "no Change player screen: Cancel is $(now 560 500)"
sleep 1
shot players
dark "$(pixel players 400 330)" || fail "the player list's empty part is $(pixel players 400 330), not dark: the list is drawn"
# Beside the rounded corner of the first name's button: the list's layout behind it.
dark "$(pixel players 261 141)" || fail "the corner of the first name is $(pixel players 261 141), not dark: the layout is drawn"
gold "$(pixel players 400 89)" || fail "the top of Change player is $(pixel players 400 89), not the gem's gold"
click_at 560 500
wait_for "$draw_limit" menu_usable || fail "the menu stayed disabled after Cancel on Change player"
xdotool mousemove --window "$window" 5 300

# The exit question over the menu: the game goes on while it is open, and No
# gives the menu back.
asked() { [ "$(centre_colour)" = "$frame" ]; }
python3 "$src/tests/e2e/support/xclose.py" "$window"
wait_for "$draw_limit" asked || fail "no exit question over the menu: the centre is $(centre_colour)"
sleep 2
process_ended "$game" && fail "the game ended while the exit question was open"
xdotool key Escape
wait_for "$draw_limit" eval '! asked' || fail "the exit question stayed after Escape"
wait_for "$draw_limit" menu_usable || fail "the menu stayed disabled after No"
sleep 1
process_ended "$game" && fail "the game ended on No"

# Play: a new player sees the opening story; Skip ends it and a level follows.
click_at 400 355
menu_gone() { ! teal "$(now $play_x $play_y)"; }
wait_for "$draw_limit" menu_gone || fail "the menu stayed after Play"
process_ended "$game" && fail "the game ended on Play"
# The story's panel frame is gold across the middle row near x 140.
story_shown() { local c; c=$(now 142 260); (( 16#${c:1:2} > 150 && 16#${c:3:2} > 90 && 16#${c:5:2} < 120 )); }
wait_for "$draw_limit" story_shown || fail "no opening story after Play: $(now 142 260)"
click_at 90 564
sleep 2
process_ended "$game" && fail "the game ended on Skip"

close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
player=$(find "$XDG_DATA_HOME/Vesperquarry" -name '00000001.xml' | head -n1)
[ -n "$player" ] || fail "no player file"
iconv -f UTF-16 -t UTF-8 "$player" | tr -d '\r\n' | grep -q 'gp_ComicsState[^/]*1' ||
  fail "the player's file does not record the opening story as seen: $(iconv -f UTF-16 -t UTF-8 "$player" | grep -i comics)"
echo "the name was asked on the first start, the menu named the player, the exit question did not quit, Play reached a level"
