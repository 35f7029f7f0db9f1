#!/usr/bin/env bash
# A window of whatever size the window manager gives shows the 800 x 600
# picture fitted: its proportions kept, centred, black around it, and Play,
# clicked where it shows, starts the game (clicked again while the menu's
# fade-in may not hear it: this is a check of where clicks go, not that each
# one is answered). One case a row, each on the real game:
# - xfwm4 with its own compositor: three corner drags in a row;
# - openbox: maximised vertically only (what a middle click on its maximise
#   button does), a window as high as the work area;
# - openbox: maximised horizontally only, which drops the window's side
#   borders: the game, told of the new frame, asks no size back (openbox
#   would refuse it, and the clicks would then be read for the size refused);
# - i3, a tiling manager: the window fills its tile, whatever size it asked,
#   and the menu still rests there between its flares' sweeps;
# - openbox: a size set from outside (wmctrl -e).
# And under fluxbox, the screen's resolution raised while another program has
# the focus: the window is centred again in the new work area, the other
# program keeps the focus.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
command -v wmctrl >/dev/null || fail "wmctrl is not installed (scripts/install-deps.sh)"
menu_points

# Whether the screen's pixel $1,$2 is black.
black_at() { [ "$(screen_colour "$1" "$2")" = "#000000" ]; }
# Whether the window shows the menu fitted and centred in its client area: the
# menu where screen_point puts it (the picture scaled into the largest centred
# 800 x 600 rectangle), and the bands on either side of that rectangle black.
fitted() {
  local x y w h band
  menu_in_place || return 1
  read -r x y w h < <(client)
  if [ $((w * 600)) -gt $((h * 800)) ]; then
    band=$(((w - h * 800 / 600) / 2))
    [ "$band" -lt 3 ] || { black_at $((x + 1)) $((y + h / 2)) && black_at $((x + w - 2)) $((y + h / 2)); }
  else
    band=$(((h - w * 600 / 800) / 2))
    [ "$band" -lt 3 ] || { black_at $((x + w / 2)) $((y + 1)) && black_at $((x + w / 2)) $((y + h - 2)); }
  fi
}
expect_fitted() {
  wait_for "$draw_limit" fitted || {
    import -window root "$work/screen.png" 2>/dev/null
    fail "$1: the window at $(client) does not show the menu fitted and centred"
  }
}

# Whether the screen shows the opening story (black beside its panel, its
# teal Skip button) where the window shows the picture's points.
story_shown() {
  local x y
  read -r x y < <(screen_point 40 100)
  black_at "$x" "$y" || return 1
  read -r x y < <(screen_point 760 100)
  black_at "$x" "$y" || return 1
  read -r x y < <(screen_point 60 552)
  is_teal "$(screen_colour "$x" "$y")"
}
# Clicks Play where the window shows it until the story starts (a click in
# the menu's fade-in may go unheard).
play_where_shown() {
  local x y attempt
  read -r x y < <(screen_point "$play_x" "$play_y")
  for attempt in 1 2 3 4 5; do
    xdotool mousemove "$x" "$y"
    sleep 0.3
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    wait_for 10 story_shown && return 0
  done
  fail "$1: a click on Play where it shows ($x,$y in the window at $(client)) started nothing"
}

# Starts the game on a fresh user folder under manager $1 on a screen of $2
# and waits for its menu.
start_under() {
  new_screen "$2"
  start_window_manager "$1"
  rm -rf "$XDG_DATA_HOME"
  make_player Ada
  start_game_window
  xdotool mousemove 0 0
  wait_for "$draw_limit" menu_in_place || fail "$1: no menu at the start in the window at $(client)"
}
end_game() {
  kill -TERM "$game"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
}

sized_not() { [ "$(size)" != "$1" ]; }

# The cases: name, manager, screen, what is done to the window.
xfwm4_drags() {
  local drag
  expect_placed "xfwm4: at the start"
  for drag in 1 2 3; do
    drag_corner_by 96 40
    xdotool mousemove 0 0
    expect_fitted "xfwm4 with its compositor, corner drag $drag"
    # The size given stays: the game asks nothing back.
    dragged=$(client)
    still_at "$dragged" || fail "xfwm4, corner drag $drag: the window dragged to $dragged went to $(client)"
    [ "$(size)" != 800x600 ] || fail "xfwm4, corner drag $drag: the window went back to 800x600"
  done
}
openbox_vertical() {
  expect_placed "openbox: at the start"
  wmctrl -i -r "$window" -b add,maximized_vert
  wait_for 10 sized_not 800x600 || fail "openbox: maximised vertically, the window is still $(size)"
  expect_fitted "openbox, maximised vertically"
}
# The voluntary context switches of the game's main thread so far: each pass of
# its main loop gives up the processor at least once.
switches() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status"; }
openbox_horizontal() {
  local before
  expect_placed "openbox: at the start"
  wmctrl -i -r "$window" -b add,maximized_horz
  wait_for 10 sized_not 800x600 || fail "openbox: maximised horizontally, the window is still $(size)"
  # The frame told without side borders reaches the game, which then passes
  # its main loop a few times: whatever it asks, it has asked by then.
  wait_for 10 eval '[ "$(extents | cut -d" " -f1-2)" = "0 0" ]' ||
    fail "openbox: maximised horizontally, the frame is still $(extents)"
  before=$(switches)
  wait_for 20 eval '[ $(($(switches) - before)) -ge 20 ]' || fail "openbox: the game ran no frames after the frame changed"
  expect_fitted "openbox, maximised horizontally"
}
i3_tiled() {
  local passes
  wait_for 10 sized_not 800x600 || fail "i3: the window was not tiled ($(size))"
  expect_fitted "i3, tiled"
  # Fitted, the menu still rests between its flares' sweeps (they sweep for
  # about 2.3 s of every 7), as at its own size: awake, any 2 s take 120
  # passes of the main loop and more.
  passes=$(quietest_two_seconds 8)
  [ "$passes" -lt 30 ] || fail "i3, tiled: the menu ran at least $passes passes in every 2 s of 8 s: it does not rest"
}
outside_size() {
  expect_placed "openbox: at the start"
  wmctrl -i -r "$window" -e 0,20,20,1000,640
  wait_for 10 size_is 1000x640 || fail "openbox: the size set from outside gave $(size)"
  expect_fitted "openbox, a size set from outside"
}

for row in "xfwm4+compositor 1280x1024 xfwm4_drags" "openbox 1024x768 openbox_vertical" \
  "openbox 1920x1080 openbox_horizontal" \
  "i3 1024x768 i3_tiled" "openbox 1280x1024 outside_size"; do
  read -r manager screen action <<<"$row"
  start_under "$manager" "$screen"
  "$action"
  play_where_shown "$manager ($action)"
  end_game "$manager ($action)"
done

# fluxbox, the resolution raised while another program has the focus.
new_screen 2560x1440
add_modes 1920x1080 2560x1440
screen_to 1920x1080
start_window_manager fluxbox
rm -rf "$XDG_DATA_HOME"
make_player Ada
start_game_window
xdotool mousemove 0 0
expect_placed "fluxbox: 1920x1080 at the start"
other_program
xdotool windowactivate "$other" 2>/dev/null || true
wait_for 10 other_active || fail "fluxbox: the other program's window did not take the focus"
screen_to 2560x1440
expect_placed "fluxbox: the screen raised to 2560x1440 while another program had the focus"
other_active || fail "fluxbox: the game took the focus when the screen changed"
end_game fluxbox

[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "dragged thrice under xfwm4 with its compositor, maximised vertically or horizontally under openbox, tiled by i3 and sized from outside, the window shows the menu fitted and centred and a click on Play where it shows starts the game; under fluxbox a raised resolution centres it again behind the player's window"
