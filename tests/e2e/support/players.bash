# The game started, played into and quit, and the players' files it keeps,
# for the checks that source common.bash: a player made or typed in, the way
# to the main menu and the first level, and a clean quit.

# The window title the shipped constants give.
window_title() {
  sed -n 's/.*window_title="\([^"]*\)".*/\1/p' "$src/data/sys/constants.xml" | head -n1
}
# A path to $1 relative to the executable's folder, for -data.
data_arg() {
  python3 -c 'import os, sys; print(os.path.relpath(sys.argv[1], os.path.dirname(os.path.realpath(sys.argv[2]))))' "$1" "$exe"
}
# On a first start in $window: the logo skipped by a click, then the new
# player's name $1 typed into the dialog that follows, again while no player's
# file is written (the dialog may not take keys yet on a busy machine). Sets
# player_file.
new_player() {
  local profiles="$XDG_DATA_HOME/Vesperquarry/profiles" attempt
  written() { player_file=$(find "$profiles" -name '0*.xml' 2>/dev/null | head -n1); [ -n "$player_file" ]; }
  xdotool mousemove --window "$window" 400 300 click 1
  for attempt in 1 2 3 4 5 6; do
    sleep 2
    xdotool windowfocus --sync "$window"
    xdotool key --delay 30 End BackSpace BackSpace BackSpace BackSpace
    xdotool type --delay 80 "$1"
    xdotool key Return
    wait_for 5 written && break
  done
  written || fail "no player's file was written"
}
# Closes the game's window $1 and answers its exit question Yes with Return,
# again every second until process $2 ends, since the Yes answer is held back
# a moment after the question shows. A window without the focus takes no keys.
close_and_confirm() {
  python3 "$src/tests/e2e/support/xclose.py" "$1"
  # Counted from the close: the close itself may take long on a loaded machine.
  local deadline=$((SECONDS + 10))
  until process_ended "$2" || [ $SECONDS -ge $deadline ]; do
    sleep 1
    xdotool windowfocus --sync "$1" key Return 2>/dev/null || true
  done
}
# The user folder's list of players as text.
list_text() { iconv -f UTF-16 -t UTF-8 "$XDG_DATA_HOME/Vesperquarry/profiles/profiles.xml"; }
# Makes the player $1 the only and current one in the user folder, so the game
# starts on the main menu without asking for a name.
make_player() {
  local folder profiles
  folder=$(sed -n 's/.*app_directory="\([^"]*\)".*/\1/p' "$src/data/sys/constants.xml" | head -n1)
  profiles="$XDG_DATA_HOME/$folder/profiles"
  mkdir -p "$profiles"
  chmod -R 700 "$XDG_DATA_HOME"
  printf '<?xml version="1.0" encoding="UTF-16"?>\n<Profiles NextID="2" CurrentUser="%s" NowPlaying="1" >\n<Profile Name="%s" ID="1" />\n</Profiles>\n' "$1" "$1" |
    iconv -f UTF-8 -t UTF-16 >"$profiles/profiles.xml"
}
# From the main menu: Play (clicked until the screen changes, as a click in the
# menu's fade-in may go unheard), then the opening story skipped; the first
# level follows.
play_past_story() {
  local x y attempt
  read -r x y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" PlayButton)
  grab
  cp "$work/now.png" "$work/menu.png"
  for attempt in 1 2 3 4 5; do
    click_at "$x" "$y"
    wait_for 4 differs "$work/menu.png" 0,0,800,600 0.15 && break
  done
  wait_for "$draw_limit" eval 'grab && story_in "$work/now.png"' || fail "no story after Play"
  read -r x y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/comics/comics.xml" SkipButton)
  click_at "$x" "$y"
}
# From the start of the game (its data in $work/data, a player made): the logo
# skipped by a click, then waits until the main menu's Play button shows.
start_to_main_menu() {
  local px py
  start_game_window -data "$(data_arg "$work/data")"
  wait_for "$draw_limit" eval '[ "$(centre_colour)" = "#F0B429" ]' || fail "no logo: the centre is $(centre_colour)"
  click_at 400 300
  read -r px py < <(python3 "$src/tests/e2e/support/play.py" at "$work/data/mainmenu/mainmenu.xml" PlayButton)
  wait_for "$draw_limit" eval 'is_teal "$(colour_in_window "$((px - 85))" "$((py + 6))")"' || fail "no menu after the logo"
}
# From the main menu: the first level, its round-start tip closed.
first_level_tip_closed() {
  local tx ok_y
  play_past_story
  wait_for 90 tip_shows || fail "no round-start tip in the first level"
  read -r tx ok_y < <(tip_ok)
  close_tip_at "$tx" "$ok_y"
}
# For a check that plays the game through the screen helpers of support/play.py:
# needs Pillow, sets play, and copies the default data into the work folder as
# data/, which the check may change.
play_setup() {
  needs_pillow
  play="$src/tests/e2e/support/play.py"
  cp -r "$src/data" data
}
# Starts the game and waits until its menu takes input; $1 names the check.
start_to_usable_menu() {
  start_game_window
  xdotool mousemove --window "$window" 400 300 click 1
  wait_for "$draw_limit" menu_usable "$1" ||
    fail "$1: the menu does not take input (Change player is $(colour_in "$work/$1.png" 42 66))"
}
# Quits through the window's exit question and checks that the game ended as
# asked: exit code 0 and no error.log. $1 names the check.
quit_cleanly() {
  close_and_confirm "$window" "$game"
  wait_exit "$game" 10
  [ "$status" -eq 0 ] || fail "$1: exit code $status"
  [ ! -e error.log ] || fail "$1: error.log was written: $(cat error.log)"
}
# A player made and quit in the game's user folder $1, whose settings file is
# then cut in half: damaged for the next start. Leaves its path in $settings.
played_player_with_damaged_settings() {
  start_game_window
  new_player Ada
  quit_cleanly "first start"
  settings="$1/sys/settings.xml"
  [ -f "$settings" ] || fail "no settings file was written"
  head -c $(($(stat -c %s "$settings") / 2)) "$settings" >cut && cp cut "$settings"
}
