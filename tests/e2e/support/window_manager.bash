# The window and its manager, for the checks that source common.bash: a window
# manager started on the check's display, the game's window found, placed,
# sized, framed and dragged, the screen's modes, and another program's window.

# Starts the window manager $1 (openbox unless given; icewm comes with its
# taskbar; fluxbox with its toolbar; xfwm4, Xfce's, on a session bus of its
# own, xfwm4+compositor with its own compositor on; openbox+picom, openbox
# under a compositor; i3, a tiling manager) on the script's display and
# waits until it manages windows, and for icewm until its taskbar holds its place.
start_window_manager() {
  local manager=${1:-openbox}
  command -v "${manager%+*}" >/dev/null || fail "${manager%+*} is not installed (scripts/install-deps.sh)"
  case $manager in
    openbox) XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox >/dev/null 2>&1 & ;;
    openbox+picom)
      command -v picom >/dev/null || fail "picom is not installed (scripts/install-deps.sh)"
      XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" openbox >/dev/null 2>&1 &
      pids+=($!)
      wait_for 10 window_manager_runs || fail "openbox did not start"
      # Xvfb has no GL of its own worth compositing with: the X renderer.
      picom --config /dev/null --backend xrender >/dev/null 2>&1 &
      pids+=($!)
      wait_for 10 compositor_runs || fail "picom did not start"
      return 0
      ;;
    # xfwm4 asks its settings of a session bus (without one it manages no
    # window); its own compositor stays off (picom covers compositing) but
    # for xfwm4+compositor. Ended, xfwm4 takes its bus along: the pid kept is
    # its own.
    xfwm4 | xfwm4+compositor)
      mkdir -p "$work/wm"
      local compositor=off
      [ "$manager" = xfwm4 ] || compositor=on
      HOME="$work/wm" XDG_CONFIG_HOME="$work/wm" XDG_CACHE_HOME="$work/wm" NO_AT_BRIDGE=1 \
        dbus-run-session -- xfwm4 --compositor=$compositor >/dev/null 2>&1 &
      local bus=$! wm=
      wait_for 10 eval 'wm=$(pgrep -P "$bus" xfwm4); [ -n "$wm" ]' || fail "xfwm4 did not start on its bus"
      pids+=($wm)
      wait_for 30 window_manager_runs || fail "xfwm4 did not start"
      [ "$compositor" = off ] || wait_for 30 compositor_runs || fail "xfwm4's compositor did not start"
      return 0
      ;;
    # A tiling manager: every window fills its tile, whatever size it asks
    # for. No bar, no configuration wizard: a file of its own.
    i3)
      mkdir -p "$work/wm"
      printf '# i3 config file (v4)\nfont pango:DejaVu Sans 8\n' >"$work/wm/i3.config"
      i3 -c "$work/wm/i3.config" >/dev/null 2>&1 &
      ;;
    icewm) ICEWM_PRIVCFG="$work/icewm" icewm >/dev/null 2>&1 & ;;
    # Without a background of its own, fluxbox sets none: its wallpaper tool
    # would show a message window over the game at each change of resolution.
    fluxbox)
      mkdir -p "$work/wm/.fluxbox"
      echo "background: none" >"$work/wm/.fluxbox/overlay"
      HOME="$work/wm" fluxbox >/dev/null 2>&1 &
      ;;
    *) fail "no way to start $manager" ;;
  esac
  pids+=($!)
  wait_for 10 window_manager_runs || fail "$manager did not start"
  [ "$manager" != icewm ] || wait_for 10 panel_holds_place || fail "icewm's taskbar took no place"
}
window_manager_runs() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"
}
# Whether a compositor holds the screen's selection.
compositor_runs() { python3 "$src/tests/e2e/support/xcomposited.py"; }
# Whether the work area is lower than the screen: a panel holds its place.
panel_holds_place() {
  local height
  height=$(xdpyinfo | sed -n 's/.*dimensions: *[0-9]*x\([0-9]*\) pixels.*/\1/p')
  xprop -root _NET_WORKAREA 2>/dev/null | awk -F'[=,]' -v h="$height" '{exit !($5 + 0 < h)}'
}
# The id of the visible window titled $1 of process $2, or nothing. Without Xvfb
# the tests share one display, so a window is always looked up by its process.
visible_window() {
  xdotool search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | head -n1
}
has_visible_window() {
  [ -n "$(visible_window "$1" "$2")" ]
}
# The screen point where the window $window shows the point $1,$2 of the game's
# 800 x 600 area: the picture is scaled into the largest centred 4:3 rectangle
# of the client area, in a window as in full screen (one to one in a window of
# the game's own size).
screen_point() {
  # xwininfo tells the client area's place; xdotool's is off by the frame under a window manager.
  xwininfo -id "$window" | awk -v x="$1" -v y="$2" '
    /Absolute upper-left X/ {X = $NF} /Absolute upper-left Y/ {Y = $NF}
    /^ *Width:/ {W = $NF} /^ *Height:/ {H = $NF}
    END {
      s = W / 800 < H / 600 ? W / 800 : H / 600
      printf "%d %d\n", X + (W - 800 * s) / 2 + x * s, Y + (H - 600 * s) / 2 + y * s }'
}
# The window's size, "WxH", and whether it is $1; the screen's.
size() { xwininfo -id "$window" | awk '/^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print w "x" h}'; }
size_is() { [ "$(size)" = "$1" ]; }
screen_size() { xdpyinfo | sed -n 's/.*dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'; }
# Starts the game with the arguments, waits for its visible window and gives
# it the focus; sets game and window.
start_game_window() {
  local title
  title=$(window_title)
  start_game "$@"
  game=$!
  wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no visible window titled '$title'"
  window=$(visible_window "$title" "$game")
  xdotool windowfocus --sync "$window"
}
# "x y w h" of $window's client area on the screen.
client() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /^ *Width:/ {w = $NF} /^ *Height:/ {h = $NF} END {print x, y, w, h}'
}
# Whether $window's client area stays at "x y w h" $1 for two seconds.
still_at() {
  local i
  for i in $(seq 20); do
    [ "$(client)" = "$1" ] || return 1
    sleep 0.1
  done
}
# Whether $window's client area stands still for two seconds where it is now.
# A busy window manager goes through a drag's steps well after the pointer, and
# may end it short of the pointer's last step (fluxbox): a place read before the
# window stands still is one on the way, not the one the drag left it at.
stands_still() { still_at "$(client)"; }
# "left right top bottom" of the frame the window manager tells for $window;
# nothing before it tells.
extents() { xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ','; }
# The first desktop's work area "x y w h".
work_area() { xprop -root _NET_WORKAREA | sed -n 's/.*= *//p' | tr -d ',' | awk '{print $1, $2, $3, $4}'; }
# Whether the 800x600 client area sits where the game centres it in the work
# area (pushed in by the frame where the frame would stick out), the whole
# frame on the screen.
placed_right() {
  local l r t b x y w h wx wy ww wh ex ey
  read -r l r t b < <(extents) || return 1
  [ -n "${b:-}" ] && [ $((l + r + t + b)) -gt 0 ] || return 1
  read -r x y w h < <(client)
  read -r wx wy ww wh < <(work_area)
  ex=$(((ww - 800) / 2)); [ "$ex" -ge "$l" ] || ex=$l
  ey=$(((wh - 600) / 2)); [ "$ey" -ge "$t" ] || ey=$t
  [ "$x $y $w $h" = "$ex $ey 800 600" ] && [ $((x - l)) -ge 0 ] && [ $((y - t)) -ge 0 ] &&
    [ $((x + w + r)) -le "$ww" ] && [ $((y + h + b)) -le "$wh" ]
}
# $1: what was just done; waits for the window placed right showing the menu in place.
expect_placed() {
  wait_for "$draw_limit" placed_right ||
    fail "$1: the client area is at $(client) with the frame $(extents) in the work area $(work_area)"
  wait_for "$draw_limit" menu_in_place || fail "$1: the picture is not where the clicks go"
}
# Gives the screen's output the modes $@ (WxH), which a check then switches
# between with screen_to; sets output.
add_modes() {
  local mode
  command -v xrandr >/dev/null || fail "xrandr is not installed (scripts/install-deps.sh)"
  output=$(xrandr | awk '/ connected/ {print $1; exit}')
  [ -n "$output" ] || fail "the screen tells no output: $(xrandr)"
  for mode in "$@"; do
    xrandr --newmode "$mode" 0 "${mode%x*}" 0 0 0 "${mode#*x}" 0 0 0 2>/dev/null || true
    # The screen's own mode is there already.
    xrandr --addmode "$output" "$mode" 2>/dev/null || xrandr | grep -q "^ *$mode " || fail "no mode $mode: $(xrandr)"
  done
}
screen_is() { [ "$(screen_size)" = "$1" ]; }
screen_to() {
  xrandr --output "$output" --mode "$1" || fail "the screen did not change to $1"
  wait_for 10 screen_is "$1" || fail "the screen is $(screen_size), not $1"
}
# The window of another program the player uses, in $other. (fluxbox may show
# a message of its own with xmessage: the player's has a name of its own.)
other_program() {
  command -v xmessage >/dev/null || fail "xmessage is not installed (scripts/install-deps.sh)"
  xmessage -name another_program -geometry +0+0 "another program" &
  pids+=($!)
  other_pid=$!
  wait_for 30 eval 'other=$(xdotool search --onlyvisible --classname another_program 2>/dev/null | head -n1); [ -n "$other" ]' ||
    fail "no window of the other program"
}
# The first id: xfwm4 adds a second.
active_window() { xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*# *\([0-9a-fx]*\).*/\1/p'; }
other_active() { [ "$(( $(active_window) ))" = "$other" ]; }
# Whether the window manager's stacking list (bottom to top) has the other
# program's window above the game's.
other_above() {
  xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# *//' | tr ',' '\n' | while read -r id; do echo $((id)); done |
    awk -v game="$window" -v other="$other" '$1 == game {g = NR} $1 == other {o = NR} END {exit !(g && o > g)}'
}
# Drags the window's lower right corner by +$1,+$2 the way a player does, in
# steps; again while the window keeps its size (a manager that was busy may
# have taken the press for a click). Returns once the window stands still.
drag_corner_by() {
  local x y w h r b step before attempt
  before=$(client)
  for attempt in 1 2 3; do
    read -r x y w h < <(client)
    read -r _ r _ b < <(extents)
    xdotool mousemove $((x + w + r / 2)) $((y + h + b / 2))
    sleep 0.2
    xdotool mousedown 1
    for step in 1 2 3 4 5 6 7 8; do
      xdotool mousemove $((x + w + r / 2 + step * $1 / 8)) $((y + h + b / 2 + step * $2 / 8))
      sleep 0.05
    done
    xdotool mouseup 1
    if wait_for 10 eval '[ "$(client)" != "$before" ]'; then
      wait_for "$draw_limit" stands_still || fail "the corner dragged, the window never stood still: at $(client)"
      return 0
    fi
  done
  fail "three corner drags left the window at $(client)"
}
