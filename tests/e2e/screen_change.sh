#!/usr/bin/env bash
# A screen whose resolution changes under the game (RandR, as a display
# settings tool does it) under openbox, icewm (with its taskbar), fluxbox and
# xfwm4, the main menu read on the screen each time: a window is put back
# centred inside the work area of the new screen, and stays behind the window
# the player uses, which keeps the focus; on a screen that cannot hold it, it
# goes full screen at the screen's corner, the focus kept where the manager
# keeps it for any program; full screen is fitted again to each
# new size, larger or smaller or of another height alone, the picture where
# the clicks go, and so is icewm's own full screen, taken as it is, also
# while the game was held as the manager took it. (icewm leaves a full-screen window at the size it had;
# fluxbox showed a window pushed into full screen under its title bar when it
# had the screen's size already.)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
menu_points

fullscreen_at() { [ "$(client)" = "0 0 ${1%x*} ${1#*x}" ]; }
expect_fullscreen() {
  wait_for "$draw_limit" fullscreen_at "$1" || fail "$2: full screen at $(client), not over $1"
  wait_for "$draw_limit" menu_in_place || fail "$2: the picture is not where the clicks go ($(client))"
}

for manager in openbox icewm fluxbox xfwm4; do
  new_screen 1280x1024
  add_modes 1024x768 1024x600 800x600 1280x1024
  start_window_manager "$manager"
  rm -rf "$XDG_DATA_HOME"
  make_player Ada
  start_game_window
  xdotool mousemove 0 0
  expect_placed "$manager: 1280x1024 at the start"

  other_program
  xdotool windowactivate "$other" 2>/dev/null || true
  wait_for 10 other_active || fail "$manager: the other program's window did not take the focus"
  wait_for 10 other_above || fail "$manager: the other program's window is not above the game's"
  screen_to 1024x768
  expect_placed "$manager: the screen changed to 1024x768"
  other_active || fail "$manager: the game took the focus when the screen changed"
  other_above || fail "$manager: the game came above the window the player uses when the screen changed"

  screen_to 800x600
  expect_fullscreen 800x600 "$manager: the screen changed to 800x600, which cannot hold the window"
  # openbox and icewm focus any window that enters full screen, a plain
  # program's as well; fluxbox and xfwm4 leave the focus where it was.
  case $manager in
    openbox | icewm) ;;
    *) other_active || fail "$manager: the game took the focus when the screen forced it into full screen" ;;
  esac
  kill "$other_pid"
  xdotool windowactivate "$window" 2>/dev/null || true
  screen_to 1024x768
  expect_fullscreen 1024x768 "$manager: full screen, the screen changed back to 1024x768"
  screen_to 1280x1024
  expect_fullscreen 1280x1024 "$manager: full screen, the screen changed to 1280x1024"
  screen_to 1024x768
  expect_fullscreen 1024x768 "$manager: full screen at 1280x1024, the screen changed to 1024x768"
  screen_to 1024x600
  expect_fullscreen 1024x600 "$manager: full screen at 1024x768, the screen's height alone changed to 1024x600"
  # The manager's own full screen, taken as it is, is fitted again too
  # (icewm keeps it at the size the screen had).
  if [ "$manager" = icewm ]; then
    screen_to 1280x1024
    expect_fullscreen 1280x1024 "$manager: full screen, the screen changed back to 1280x1024"
    xdotool windowfocus --sync "$window" key alt+Return
    wait_for "$draw_limit" size_is 800x600 || fail "$manager: Alt+Enter out of full screen left the window at $(size)"
    # The game held, as a busy machine holds it, while the manager's full
    # screen is taken: it reads the manager's state only as it goes on, full
    # screen at the manager's leaving its own (usually not handled yet) and at
    # the new one alike. It must still hear of the new one.
    kill -STOP "$game"
    python3 "$src/tests/e2e/support/xmessage.py" fullscreen "$window"
    wait_for 20 eval 'xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN' ||
      { kill -CONT "$game"; fail "$manager: the manager did not take its full screen"; }
    kill -CONT "$game"
    expect_fullscreen 1280x1024 "$manager: the manager's own full screen"
    screen_to 1024x768
    expect_fullscreen 1024x768 "$manager: the manager's own full screen, the screen changed to 1024x768"
  fi

  kill -TERM "$game"
  wait_exit "$game" 15
  [ "$status" -eq 0 ] || fail "$manager: exit code $status"
done
[ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
echo "under openbox, icewm, fluxbox and xfwm4 the window follows the screen's resolution: centred in the work area behind the player's window, or full screen fitted to the new size"
