# A level's board as its save game has it, and a matching swap on it. Source
# after common.bash; needs play (play_setup) and window.

board_doc=data/game/board/board.xml
root=$(xwininfo -root | awk '/Window id:/ {print $4}')

# A lost focus pauses a level that plays and writes its save; the pause menu
# then waits over it. Succeeds when the save was written anew.
save_path() { find "$XDG_DATA_HOME" -name '*.save' | head -n1; }
saved_since_mark() { local s; s=$(save_path); [ -n "$s" ] && [ "$s" -nt "$work/mark" ]; }
pause_and_save() {
  touch "$work/mark"
  sleep 1.1
  xdotool windowfocus --sync "$root"
  wait_for 3 saved_since_mark
  local saved=$?
  xdotool windowfocus --sync "$window"
  sleep 0.5
  return $saved
}
# The pause menu's Resume.
resume() {
  local x y
  read -r x y < <("$python" "$play" at data/game/gamemenu.xml ResumeButton)
  click_at "$x" "$y"
  sleep 1
}
# Makes one matching swap found on the saved board; fails when the board has none.
swap() {
  local x1 y1 x2 y2
  read -r x1 y1 x2 y2 < <("$python" "$play" move "$(save_path)" "$board_doc") || return 1
  [ -n "${y2:-}" ] || return 1
  click_at "$x1" "$y1"
  sleep 0.3
  click_at "$x2" "$y2"
}
