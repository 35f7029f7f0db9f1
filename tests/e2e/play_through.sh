#!/usr/bin/env bash
# The whole game played on the real program from a fresh user folder: the logo
# skipped by a click, a typed name in the new-player dialog, the menu, Play,
# the opening story (Next, then Skip), a level won by matching swaps, the
# finish panel, the shop with one house bought, the next level, the window
# closed mid-level (Yes) and a second start that shows the further games and
# then continues the saved level,
# and at the end the exit question answered Yes. On the way the exit question
# is asked and answered No where it used to go wrong: over the pause menu (it
# must show, not sit over the slid-out board), over the Continue question (the
# save and the question stay), and while the continued board slides in (play
# must still start); the focus is lost as the board slides back in after the
# pause menu (the menu opens again with none of the board over it).
#
# Where to click comes from the layout documents in data/; a matching swap
# comes from the board as the save game records it (a lost focus pauses the
# level and writes the save). Every screen passed is kept as a screenshot in
# play_through/ beside the test, each checked against the one before; the
# captions and labels a player reads are probed by their colour.
#
# Shortened: a level is won at 60 points (a few matches) instead of its
# thousand or more, in a copy of the default data whose upgrades cost more.
set -euo pipefail
out="$(pwd)/play_through"
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
rm -rf "$out"
mkdir -p "$out"
play_setup
source "$(dirname "$0")/support/saved_board.bash"
sed -i 's/winScores="[0-9]*"/winScores="60"/g' data/balance.xml
# Every upgrade step costs more than a few levels earn:
# the upgrade scroll then shows a price the player cannot pay.
sed -i 's/\(<Upgrade[0-9][^>]* Price="\)[0-9]*"/\1500"/' data/balance.xml

at() { "$python" "$play" at "data/$1" "$2"; }

# Clicks the centre of a layout element: click_on DOC ELEMENT.
click_on() {
  local x y
  read -r x y < <(at "$1" "$2")
  click_at "$x" "$y"
}

# The exit question over a level sits over the board's resting place; this
# point is inside its frame and outside the pause menu's.
frame=$(question_frame_colour)
question_over_level() { [ "$(colour_in_window 630 370)" = "$frame" ]; }
ask_to_quit() {
  xdotool windowfocus --sync "$window"
  python3 "$src/tests/e2e/support/xclose.py" "$window"
}

# Screenshots: numbered in the order the screens were passed.
count=0
previous=
# Closes the tip of layout $1 by its OK button when one shows within $2 seconds
# (the screen under it takes no clicks until then); fails when none showed.
close_tip() {
  local tx ok_y
  wait_for "$2" eval '[ -n "$(tip_now)" ]' || return 1
  read -r tx ok_y < <(tip_ok "data/$1")
  close_tip_at "$tx" "$ok_y"
}
# Share of the box "x,y,w,h" that differs between the last kept screen and now.
moved() { "$python" "$play" changed "$previous" "$work/now.png" "$1"; }
# Waits until at least $2 of the box $1 differs from the last kept screen.
changed_from_previous() { grab && awk -v a="$(moved "$1")" -v b="$2" 'BEGIN {exit !(a >= b)}'; }
# Two grabs half a second apart that differ in less than 2 % of the window.
settled() { still 0,0,800,600 0.5 0.02; }
# shows BOX COLOUR SHARE: at least SHARE of BOX is drawn in COLOUR now.
shows() { grab && awk -v a="$("$python" "$play" ink "$work/now.png" "$1" "$2")" -v b="$3" 'BEGIN {exit !(a >= b)}'; }
# written WHAT BOX COLOUR SHARE: waits for a caption or label in BOX, drawn in COLOUR.
written() {
  local what=$1
  shift
  wait_for 30 shows "$@" ||
    fail "$what is not written: only $("$python" "$play" ink "$work/now.png" "$1" "$2") of $1 is $2"
}
# keep NAME BOX SHARE: waits until the screen changed in BOX by SHARE against
# the last kept screen, then keeps it as the next numbered screenshot.
keep() {
  local name=$1 box=$2 share=$3
  if [ -n "$previous" ]; then
    wait_for 20 changed_from_previous "$box" "$share" ||
      fail "$name: the screen did not change in $box (only $(moved "$box") of it, wanted $share)"
  else
    grab
  fi
  # Fades and slides end before the screen is kept (the logo goes on by itself).
  [ "$name" = logo ] || wait_for 4 settled || true
  count=$((count + 1))
  previous="$out/$(printf %02d "$count")-$name.png"
  cp "$work/now.png" "$previous"
}

# Plays swaps until the level ends (no save any more when it is paused).
play_level() {
  local moves=0
  while pause_and_save; do
    resume
    [ $moves -lt 20 ] || fail "the level did not end after $moves swaps"
    swap || fail "no matching swap on the saved board after $moves swaps"
    moves=$((moves + 1))
    sleep 3
  done
  [ $moves -gt 0 ] || fail "the level was not playing"
  echo "level won in $moves swaps"
}
# Waits for the level to play: the counter has handed over once a pause saves.
level_plays() { pause_and_save && resume; }

title=$(window_title)
start_game -data "$(data_arg "$work/data")"
game=$!
wait_for 15 has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"

# The logo, skipped by a click.
logo="#F0B429"
wait_for 10 eval '[ "$(centre_colour)" = "$logo" ]' || fail "no logo: the centre is $(centre_colour)"
keep logo 0,0,800,600 0
click_at 400 300

# The new-player dialog over the menu.
keep name 160,180,480,240 0.3
# On a busy machine the dialog may not take keys yet when it looks ready: Return
# on an empty name keeps it up, so the name is typed again (after clearing it).
# Return, the dialog's own key, confirms: a key is queued where a short click
# can fall between two slow frames. The focus is asked again each time.
read -r ex ey < <(at ui/newuser.xml NameEdit)
name_box="$((ex - 180)),$((ey - 20)),360,40"
for attempt in 1 2 3 4; do
  xdotool windowfocus --sync "$window"
  xdotool type --delay 80 "Ada"
  typed=no
  wait_for 3 changed_from_previous "$name_box" 0.01 && typed=yes
  xdotool key Return
  wait_for 5 changed_from_previous 160,180,480,240 0.3 && break
  echo "the name was not taken on attempt $attempt (typed: $typed, focus on $(xdotool getwindowfocus), window $window)"
  xdotool key --delay 30 End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
done
keep menu 160,180,480,240 0.3

click_on mainmenu/mainmenu.xml PlayButton
wait_for "$draw_limit" eval 'grab && story_in "$work/now.png"' || fail "no story after Play"
keep story 0,0,800,600 0.5
story=$previous
# The story's scenes also move on by themselves: the next scene is kept when
# Next brought one, and Skip ends the story wherever it is.
click_on comics/comics.xml NextButton
if wait_for 5 changed_from_previous 140,90,520,340 0.2; then
  keep story-next 140,90,520,340 0.2
fi
click_on comics/comics.xml SkipButton
# The level is checked against the story's first scene: Next may have ended it.
previous=$story

wait_for 30 level_plays || fail "no level plays after the story"
# The round-start tip stands beside the move it shows, over the labels when
# that move is near the board's left edge: it is read and closed first.
close_tip tutorial/selectarrowtip.xml "$draw_limit" || fail "no round-start tip on the first level"
keep level 190,70,480,480 0.3
# The goal is written at rest, under its label and clear of the board's frame.
read -r gx gy < <(at game/game.xml ProgressBar/GoalText)
written "the level's goal" "$((gx - 40)),$((gy - 12)),80,24" "#FFE49A" 0.05
written "the level's score label" 30,228,120,24 "#D8C8FF" 0.03
# The moves label starts at the box's left edge and runs past its right one;
# with every move left it names the three suns, in the gold ring's colour.
gold=$("$python" "$play" attr "$src/data/game/game.xml" MovesLabel GoldColor)
written "the moves label" 15,3,190,24 "#$gold" 0.03
# The exit question over the pause menu, whose board has slid out of sight.
xdotool key Escape
keep paused 0,0,800,600 0.1
ask_to_quit
wait_for 10 question_over_level || fail "the exit question over the pause menu is not on screen (at 630,370: $(colour_in_window 630 370))"
xdotool key Escape
wait_for 10 eval '! question_over_level' || fail "the exit question stayed after No"
paused=$previous
# The focus lost while the board slides back in: the pause menu opens again and
# the board slides out under it while the game is paused; none of the board
# stays drawn over or above the menu.
click_on game/gamemenu.xml ResumeButton
sleep 0.2
xdotool windowfocus --sync "$root"
sleep 2
grab
above=$("$python" "$play" changed "$paused" "$work/now.png" 190,0,480,160)
awk -v a="$above" 'BEGIN {exit !(a < 0.05)}' ||
  { cp "$work/now.png" "$out/failed.png"; fail "the board stays drawn above the pause menu ($above of the region differs)"; }
xdotool windowfocus --sync "$window"
sleep 0.5
resume
play_level
sleep 4
keep finish 140,60,520,460 0.3
written "the finish panel's title" 200,80,400,50 "#FFE49A" 0.1
written "the finish panel's score label" 330,262,140,24 "#D8C8FF" 0.03
written "the finish panel's stars label" 310,332,180,24 "#D8C8FF" 0.03
# The panel takes over the shop's hearts button where its own layout puts it:
# the Play caption is written there, and the panel's gold frame runs below the
# button and its heart and right of the button: it stands inside the panel.
read -r hx hy < <(at shop/heartsbutton.xml HeartsButton)
IFS=, read -r hw hh < <("$python" "$play" attr data/shop/heartsbutton.xml HeartsButton size)
IFS=, read -r _ plate_h < <("$python" "$play" attr data/shop/heartsbutton.xml Picture size)
written "the Play caption" "$((hx - 60)),$((hy - 18)),120,36" "#FFFFFF" 0.03
panel_edge="#C58619"
written "the finish panel's frame below its Play button" "$((hx - hw / 2)),$((hy + plate_h / 2)),$hw,28" "$panel_edge" 0.04
written "the finish panel's frame right of its Play button" "$((hx + hw / 2)),$((hy - hh / 2)),28,$hh" "$panel_edge" 0.04

# The finish panel's button moves on to the shop.
click_on shop/heartsbutton.xml HeartsButton
keep shop 0,0,800,600 0.3
# The level's stars pay for an upgrade, and the shop's tip says so first.
if close_tip tutorial/selecttipshop.xml 5; then
  keep shop-open 0,0,800,600 0.05
fi
read -r mx my < <(at shop/shop.xml MenuButton)
written "the shop's Menu caption" "$((mx - 40)),$((my - 14)),80,28" "#FFFFFF" 0.03
# Each counter is written under its label.
for counter in Stars Scores; do
  read -r cx cy < <(at shop/shop.xml "${counter}Label")
  written "the shop's ${counter,,} label" "$((cx - 40)),$((cy - 12)),80,24" "#D8C8FF" 0.03
done
# One house bought with the level's stars: the first offered house whose
# build button shows and whose price the stars pay. Its panel asks the price,
# Yes buys it and the stars counter changes.
read -r sx sy < <(at shop/shop.xml StarsText)
stars_box="$((sx - 50)),$((sy - 15)),100,30"
# The first house on offer in the shop as it shows now: "house x y" of the
# first whose build button is teal. The
# buttons come after the shop's captions, so this is waited for.
offered_house() {
  local house bx by colour
  grab || return 1
  for house in $(seq 1 8); do
    [ "$("$python" "$play" attr data/shop/shop.xml "House$house" HouseType)" = 0 ] || continue
    IFS=, read -r bx by < <("$python" "$play" attr data/shop/shop.xml "House$house" ButtonBuildPosition)
    colour=$(colour_in "$work/now.png" "$((bx - 20))" "$by")
    if is_teal "$colour"; then
      echo "$house $bx $by"
      return 0
    fi
  done
  return 1
}
bought=
if wait_for "$draw_limit" offered_house >/dev/null; then
  read -r bought bx by < <(offered_house)
fi
if [ -n "$bought" ]; then
  click_at "$bx" "$by"
  keep price 200,200,400,200 0.2
  click_on shop/shop.xml HousePanel/YesButton
fi
[ -n "$bought" ] || fail "no house offered in the shop"
keep bought "$stars_box" 0.01
# The house announces the upgrade it completes; the shop waits for the OK:
# Play does nothing meanwhile.
sleep 1
click_on shop/heartsbutton.xml HeartsButton
sleep 3
grab
awk -v a="$(moved 0,0,800,600)" 'BEGIN {exit !(a < 0.1)}' ||
  fail "the shop's Play worked under the upgrade's announcement ($(moved 0,0,800,600) of the screen changed)"
click_on shop/unlockupgradepanel.xml YesButton
keep announced 250,150,300,300 0.2

# The white element's medal opens its upgrade scroll: the medal stands in its
# slot above the scroll and Back says what it does; Back closes the scroll.
click_on shop/shop.xml Element2Button
keep scroll 100,60,600,440 0.3
written "the scroll's medal" 370,60,60,60 "#F0B429" 0.05
# The price the stars do not pay stands on an ember button, not a teal one.
read -r ux uy < <(at shop/scroll.xml BuyButton)
written "the scroll's unaffordable price" "$((ux - 60)),$((uy - 8)),120,20" "#5A1824" 0.3
read -r bx by < <(at shop/scroll.xml BackButton)
written "the scroll's Back caption" "$((bx - 45)),$((by - 14)),90,28" "#FFFFFF" 0.03
click_at "$bx" "$by"
keep shop-again 100,60,600,440 0.3
shop_again=$previous

# The photo: a framed picture with its caption; Escape puts it away as a click does.
photo_gone() { grab && awk -v a="$("$python" "$play" changed "$previous" "$work/now.png" 140,75,520,450)" 'BEGIN {exit !(a >= 0.3)}'; }
click_on shop/shop.xml ButtonPhoto
keep photo 140,75,520,450 0.3
read -r px py < <(at shop/shop.xml ButtonPhotoPicture)
written "the photo's caption" "$((px - 100)),$((py + 170)),200,24" "#FFE49A" 0.05
xdotool key Escape
wait_for 10 photo_gone || fail "Escape did not put the photo away"
previous=$shop_again
click_on shop/shop.xml ButtonPhoto
keep photo-again 140,75,520,450 0.3
click_at "$px" "$py"
wait_for 10 photo_gone || fail "a click did not put the photo away"
previous=$shop_again

# The shop's button plays the next level.
xdotool mousemove --window "$window" 5 5
click_on shop/heartsbutton.xml HeartsButton
wait_for 30 level_plays || fail "no next level after the shop's Play: $(moved 190,70,480,480) of the board region changed"
keep level2 0,0,800,600 0.3
# The player's running total stands under the moves box, beside the level's
# goal: its label says that it is the total ("Score" alone left this corner empty).
written "the total score label" 32,228,24,24 "#D8C8FF" 0.03
pause_and_save || fail "the second level does not save"
resume
# No swap here: with the shortened goal one swap's cascade may already win the
# level, and a won level leaves no save. The save at the close is compared with
# the continued board, so the board must be at rest when the window closes.
# Idle looks (eyes, hint clouds) may keep it from looking still on a busy
# machine; the comparison below is the check.
wait_for 20 board_still || true

# Closed mid-level: Yes to the exit question saves the level and ends the game.
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status after closing mid-level"
save=$(save_path)
[ -n "$save" ] || fail "no save game after closing mid-level"
cp "$save" "$work/closed.save"

# The second start continues the saved level with the same board. Its board
# comes in slowly, so that the window can be closed while it does.
sed -i 's/ShowingTime="[0-9.]*"/ShowingTime="3"/' "$board_doc"
start_game -data "$(data_arg "$work/data")"
game=$!
wait_for 15 has_visible_window "$title" "$game" || fail "no window on the second start"
window=$(visible_window "$title" "$game")
xdotool windowfocus --sync "$window"
sleep 1
click_at 400 300
keep menu-again 0,0,800,600 0.3
# The further games, each with its own title picture, and back to the menu.
click_on mainmenu/mainmenu.xml MoreGamesButton
keep more-games 100,40,600,520 0.3
# The row of page markers under the pictures, one per page: the first page
# shows, and its marker, not the other's, is the lit (gold) one.
read -r rx ry < <(at mainmenu/moregames.xml RollMap)
margin=$("$python" "$play" attr data/mainmenu/moregames.xml RollMap margin)
IFS=, read -r dot_w _ < <("$python" "$play" attr data/mainmenu/moregames.xml MapButton size)
gold() { (( 16#${1:1:2} > 16#${1:5:2} + 80 )); }
first_dot=$((rx - (margin + 2 * dot_w) / 2))
second_dot=$((first_dot + dot_w + margin))
gold "$(colour_in "$previous" "$first_dot" "$ry")" ||
  fail "the first page's marker is not lit: $(colour_in "$previous" "$first_dot" "$ry") at $first_dot,$ry"
! gold "$(colour_in "$previous" "$second_dot" "$ry")" ||
  fail "the marker of the page not shown is lit: $(colour_in "$previous" "$second_dot" "$ry") at $second_dot,$ry"
click_on mainmenu/moregames.xml ReturnButton
keep menu-back 100,40,600,520 0.3
click_on mainmenu/mainmenu.xml PlayButton
# The saved level is offered first. The exit question, asked over it and
# answered No, leaves the Continue question and the save as they were.
keep continue 160,180,480,240 0.1
continue=$previous
ask_to_quit
# The words change from the Continue question's to the exit question's.
keep exit-over-continue 200,205,400,110 0.02
xdotool key Escape
keep continue-again 200,205,400,110 0.02
[ -n "$(save_path)" ] || fail "No to the exit question over the Continue question deleted the saved level"
awk -v a="$("$python" "$play" changed "$continue" "$previous" 0,0,800,600)" 'BEGIN {exit !(a < 0.02)}' ||
  fail "after No the screen is not the Continue question again"
click_on ui/yesnocontinue.xml YesButton
# Closed while the continued level loads or its board slides in (which of the
# two depends on the machine's speed); after No the level still starts.
wait_for 20 changed_from_previous 190,70,480,480 0.3 || fail "no level after Yes to the Continue question"
ask_to_quit
# While the continued level is still arriving the question may stand where the
# menu's does, in the screen's middle: on screen either way.
question_shown() { question_over_level || [ "$(colour_in_window 400 370)" = "$frame" ]; }
wait_for 10 question_shown || { grab; cp "$work/now.png" "$out/failed.png"; fail "no exit question over the arriving level"; }
xdotool key Escape
wait_for 30 level_plays || { grab; cp "$work/now.png" "$out/failed.png"; fail "the level did not start after No to the exit question during its start"; }
keep continued 0,0,800,600 0.3
board() { "$python" "$play" board "$1"; }
[ "$(board "$(save_path)")" = "$(board "$work/closed.save")" ] ||
  fail "the continued level's board differs from the one saved at the close:
closed:    $(board "$work/closed.save")
continued: $(board "$(save_path)")"

# The end: the exit question answered Yes.
close_and_confirm "$window" "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status at the end"
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "played from the logo through a won level, the shop and the next level; the closed level continued; $count screens kept in $out"
