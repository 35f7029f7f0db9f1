# Shared by the end-to-end scripts: a private work folder as the current folder
# (where the logs go), a private application-data and runtime folder, a private
# X display, and polling helpers that never wait longer than they must.

# The system's interpreter, the one every helper and check runs: a python3
# found first on PATH may be a slow wrapper (or one without the modules the
# helpers use), and the waits count its start-up.
python=/usr/bin/python3
python3() { "$python" "$@"; }

# Screenshots are PNGs that live for a poll: zlib's default level took more of
# the checks' processor time than the game they watch. Level 1, no filter, is
# several times cheaper to write and still small.
import() { command import -define png:compression-level=1 -define png:compression-filter=0 "$@"; }

# How long a check waits for something to show on screen (a colour, a changed
# region). Only a failing check waits that long, so it is generous: a fresh
# two-core machine loads and draws a screen many times slower than a warm one.
draw_limit=${E2E_DRAW_LIMIT:-90}

e2e_setup() {
  exe=$1
  src=$2
  work=$(mktemp -d)
  trap 'e2e_cleanup' EXIT
  trap 'show_logs' ERR
  export XDG_DATA_HOME="$work/appdata"
  export XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$XDG_RUNTIME_DIR"
  chmod 700 "$XDG_RUNTIME_DIR"
  cd "$work"
  pids=()
  xvfb_pid=
  # Every check drives or reads the program's window with xdotool.
  command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps.sh)"
  own_display
}

# For a check that reads its screenshots with Pillow.
needs_pillow() { "$python" -c "import PIL" || fail "Pillow is missing (scripts/install-deps.sh)"; }

# Windows of other tests on a shared display cover the program's window and take
# its focus, and a program that lost the focus pauses and draws nothing: each
# script gets a display of its own when Xvfb is there.
# $1: the screen's size, 1280x1024 unless given.
own_display() {
  command -v Xvfb >/dev/null || return 0
  # -noreset: when the last client leaves (a program closed before the next one
  # starts) the server would reset, and a program connecting meanwhile finds no display.
  : >"$work/display"
  # It ends with the script even when the script is killed (a timeout), which
  # gives its trap no turn.
  setpriv --pdeathsig TERM Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  wait_for "$draw_limit" test -s "$work/display" || fail "Xvfb did not start"
  export DISPLAY=":$(head -n1 "$work/display")"
  # Under load a server can name its display before it takes connections; the
  # program would then find no display at all.
  wait_for "$draw_limit" display_answers || fail "Xvfb on $DISPLAY does not answer"
}

display_answers() { xdotool getdisplaygeometry >/dev/null 2>&1; }

# Ends what runs on the script's display and the display itself, then gives
# the script a new display with a screen of $1 (WxH).
new_screen() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  pids=()
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  xvfb_pid=
  own_display "$1"
}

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

e2e_cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill -KILL "$pid" 2>/dev/null || true
  done
  [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null; wait "$xvfb_pid" 2>/dev/null; } || true
  cd /
  # E2E_KEEP=<folder>: a failed check's screenshots and logs kept for a look.
  [ -z "${E2E_KEEP:-}" ] || cp -r "$work" "$E2E_KEEP/$(basename "$work")" 2>/dev/null || true
  rm -rf "$work"
}

show_logs() {
  local log
  for log in "$work"/*.log; do
    [ -f "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
  done
  return 0
}

fail() {
  echo "FAIL: $*" >&2
  show_logs
  exit 1
}

# Starts the program in the background; its pid is in $! and in pids.
start_game() {
  "$exe" "$@" &
  pids+=($!)
}

# Polls until the command succeeds; fails after the given seconds. Between two
# polls it pauses 0.1 s, or as long as the last poll took if that was longer: a
# poll that takes a screenshot and reads it in Python costs a good part of a
# second on a busy machine, and polled back to back it would take a core from
# the game it waits for.
wait_for() {
  local seconds=$1
  shift
  local deadline=$((SECONDS + seconds)) poll_start poll_cost
  while :; do
    poll_start=${EPOCHREALTIME/[.,]/}
    ! "$@" || return 0
    [ $SECONDS -lt $deadline ] || return 1
    poll_cost=$((${EPOCHREALTIME/[.,]/} - poll_start))
    [ "$poll_cost" -ge 100000 ] || poll_cost=100000
    printf -v poll_cost '%d.%06d' $((poll_cost / 1000000)) $((poll_cost % 1000000))
    nap "$poll_cost"
  done
}

# Sleeps $1 seconds without starting a process (a check polls many times a
# second, and each sleep(1) is a fork): a read that times out on a pipe
# nobody writes to.
nap() {
  [ -n "${nap_fd:-}" ] || exec {nap_fd}<> <(:)
  read -rt "$1" -u "$nap_fd" || true
}

# The id of the visible window titled $1 of process $2, or nothing. Without Xvfb
# the tests share one display, so a window is always looked up by its process.
visible_window() {
  xdotool search --all --onlyvisible --pid "$2" --name "^$1\$" 2>/dev/null | head -n1
}

has_visible_window() {
  [ -n "$(visible_window "$1" "$2")" ]
}

process_ended() {
  ! kill -0 "$1" 2>/dev/null
}

# Waits for the process to end and sets $status to its exit code. $2 is what
# the ending takes at most on a calm machine; on a loaded one an ending (saving,
# closing the window and the sound) took up to six times its calm time, so the
# limit is never below draw_limit: only a process that hangs fails.
wait_exit() {
  local pid=$1 seconds=$2
  [ "$seconds" -ge "$draw_limit" ] || seconds=$draw_limit
  wait_for "$seconds" process_ended "$pid" || fail "process $pid still runs after ${seconds}s"
  status=0
  wait "$pid" || status=$?
}

# The window title the shipped constants give.
window_title() {
  sed -n 's/.*window_title="\([^"]*\)".*/\1/p' "$src/data/sys/constants.xml" | head -n1
}

# A path to $1 relative to the executable's folder, for -data.
data_arg() {
  python3 -c 'import os, sys; print(os.path.relpath(sys.argv[1], os.path.dirname(os.path.realpath(sys.argv[2]))))' "$1" "$exe"
}

# The checksum of the region WxH+X+Y of $window.
region_sum() {
  import -window "$window" -crop "$1" +repage -depth 8 rgb:- 2>/dev/null | md5sum
}

# True when the region WxH+X+Y of $window is drawn (not all black) and the same
# half a second later: a counter counting up, or a fade, has come to rest.
region_settled() {
  local first size=${1%%+*}
  first=$(region_sum "$1")
  [ "$first" != "$(head -c $((${size%x*} * ${size#*x} * 3)) /dev/zero | md5sum)" ] &&
    sleep 0.5 && [ "$(region_sum "$1")" = "$first" ]
}

# The colour of the pixel at the centre of $window as #RRGGBB. import is
# ImageMagick's own screen grabber; "txt:" prints the pixel.
centre_colour() {
  import -window "$window" -gravity center -crop 1x1+0+0 +repage -depth 8 txt:- 2>/dev/null \
    | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# The colour of pixel $2,$3 of the picture $1 as #RRGGBB.
colour_in() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# Whether the picture $1 (a screenshot of the game's window) shows the story:
# black around its panel and its teal Skip button together. A frame of the
# menu's fade-out may differ from the menu as much as the story does, so a
# changed screen alone does not tell that the story is there.
story_in() {
  [ "$(colour_in "$1" 40 100)" = "#000000" ] && [ "$(colour_in "$1" 760 100)" = "#000000" ] || return 1
  is_teal "$(colour_in "$1" 60 552)"
}

# Whether the colour $1 (#RRGGBB) is the buttons' teal: green and blue well above red.
is_teal() {
  (( 16#${1:3:2} > 16#${1:1:2} + 40 && 16#${1:5:2} > 16#${1:1:2} + 40 ))
}

# The colour of the screen's pixel $1,$2 as #RRGGBB.
screen_colour() {
  import -window root -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# The main menu's Play button: a point of its teal, left of its caption and
# below its highlight, in play_x and play_y.
menu_points() {
  read -r play_x play_y < <(python3 "$src/tests/e2e/support/play.py" at "$src/data/mainmenu/mainmenu.xml" PlayButton)
  play_x=$((play_x - 85))
  play_y=$((play_y + 6))
}

# Whether $window shows the main menu where the screen mapping puts it: Play's
# teal at its point, and the sky above the logo not black (a picture laid out
# for another size is drawn shifted under a black band).
menu_in_place() {
  local x y sky
  read -r x y < <(screen_point "$play_x" "$play_y")
  is_teal "$(screen_colour "$x" "$y")" || return 1
  read -r x y < <(screen_point 400 8)
  sky=$(screen_colour "$x" "$y")
  [ -n "$sky" ] && [ "$sky" != "#000000" ]
}

# Starts the probe program $1 of the build (tests/e2e/probe) on a copy of the
# default data (unless the script made $work/data already), with the further
# arguments, its printed events going to $work/events, and waits for its
# window and its "ready". Sets probe_pid and window.
start_probe() {
  local probe data title
  probe="$(dirname "$exe")/tests/$1"
  shift
  [ -x "$probe" ] || fail "no probe at $probe"
  [ -d "$work/data" ] || cp -r "$src/data" "$work/data"
  data=$(exe=$probe data_arg "$work/data")
  "$probe" -data "$data" "$@" >"$work/events" 2>"$work/probe.err" &
  probe_pid=$!
  pids+=($probe_pid)
  title=$(window_title)
  wait_for 60 has_visible_window "$title" "$probe_pid" ||
    fail "no visible window titled '$title': $(cat "$work/probe.err")"
  window=$(visible_window "$title" "$probe_pid")
  wait_for 60 grep -qx ready "$work/events" || fail "the probe did not start: $(cat "$work/probe.err")"
}

# The probe's events after "ready" on one line.
probe_events() {
  grep -v '^ready$' "$work/events" | tr '\n' ' ' | sed 's/ $//'
}

# Waits until the probe's events are exactly the arguments, in this order.
expect_events() {
  local want="$*"
  have_events() { [ "$(probe_events)" = "$want" ]; }
  wait_for 30 have_events || fail "events were '$(probe_events)', expected '$want'"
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

# The screen point where the window $window shows the point $1,$2 of the game's
# 800 x 600 area: one to one in a window, scaled into the largest centred 4:3
# rectangle in full screen.
screen_point() {
  # xwininfo tells the client area's place; xdotool's is off by the frame under a window manager.
  xwininfo -id "$window" | awk -v x="$1" -v y="$2" '
    /Absolute upper-left X/ {X = $NF} /Absolute upper-left Y/ {Y = $NF}
    /^ *Width:/ {W = $NF} /^ *Height:/ {H = $NF}
    END {
      s = W / 800 < H / 600 ? W / 800 : H / 600
      printf "%d %d\n", X + (W - 800 * s) / 2 + x * s, Y + (H - 600 * s) / 2 + y * s }'
}

# Closes the shop's tips by their OK buttons as they come: a new player is
# welcomed first, and the hint about what the stars buy follows after the
# tips' pause. The OK sits 23 pixels above the panel's lower edge
# (tutorial/selecttipshop.xml).
# Fails when no tip showed within $1 seconds or when they keep coming.
close_shop_tips() {
  local closed=0 tx tbottom
  while wait_for "$([ $closed -eq 0 ] && echo "$1" || echo 5)" eval '[ -n "$(tip_now)" ]'; do
    [ $closed -lt 4 ] || fail "the shop's tips keep coming"
    read -r tx tbottom < <(tip_now)
    click_at "$tx" "$((tbottom - 23))"
    wait_for 10 eval '[ -z "$(tip_now)" ]' || fail "the tip's OK at $tx,$((tbottom - 23)) did not close it"
    closed=$((closed + 1))
  done
  [ $closed -gt 0 ] || fail "no tip in the shop"
}

# A click of the primary button at $1,$2 of $window, with a moment for the
# button under it to take the pointer's hover first.
click_at() {
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.1
  xdotool mouseup 1
}

# The colour of the middle of the questions' frame picture, which a question
# drawn over the window's centre shows there.
question_frame_colour() {
  convert "$src/data/ui/frame.png" -gravity center -crop 1x1+0+0 +repage -depth 8 txt:- |
    grep -o '#[0-9A-F]\{6\}' | head -n1
}

# A screenshot of $window in $work/now.png.
grab() { import -window "$window" "$work/now.png" 2>/dev/null; }

# still BOX SECONDS SHARE: two grabs SECONDS apart differ in less than SHARE of BOX.
still() {
  grab && cp "$work/now.png" "$work/before.png" && sleep "$2" && grab &&
    awk -v a="$(python3 "$src/tests/e2e/support/play.py" changed "$work/before.png" "$work/now.png" "$1")" -v b="$3" 'BEGIN {exit !(a < b)}'
}
# The board's region a second apart differs in less than 1 %: no piece falls
# or slides (one moved piece is about 3 %), only eyes may blink.
board_still() { still 190,70,480,480 1 0.01; }

# Whether a fresh screenshot shows the cursor's white corners round the
# board's cell centred at $1,$2 (cells are 60 apart): the piece there is selected.
cell_selected() {
  local total=0 dx dy share
  grab || return 1
  for dx in -29 15; do
    for dy in -29 15; do
      share=$(/usr/bin/python3 "$src/tests/e2e/support/play.py" ink "$work/now.png" "$(($1 + dx)),$(($2 + dy)),14,14" "#FFFFFF")
      total=$(awk -v a="$total" -v b="$share" 'BEGIN {print a + b}')
    done
  done
  awk -v s="$total" 'BEGIN {exit !(s > 0.2)}'
}

# "x bottom" of the tutorial tip's panel on screen now (play.py tip); nothing
# when none shows.
tip_now() {
  grab && python3 "$src/tests/e2e/support/play.py" tip "$work/now.png" "$src/data/tutorial/tip_ground.png"
}
tip_shows() { [ -n "$(tip_now)" ]; }
tip_gone() { [ -z "$(tip_now)" ]; }

# In the copy of the data in $work/data, the possible-move hint waits ten
# minutes (the longest the board takes) instead of ten quiet seconds: only the
# tip a check looks at is on the board.
quiet_board() {
  sed -i 's/MoveHintPeriod="[0-9.]*"/MoveHintPeriod="600"/' data/game/board/board.xml
  grep -q 'MoveHintPeriod="600"' data/game/board/board.xml || fail "no MoveHintPeriod in the board's layout"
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

# Whether at least the share $3 of the box $2 "x,y,w,h" differs between the
# screenshot $1 and $window now.
differs() {
  local share
  share=$(grab && python3 "$src/tests/e2e/support/play.py" changed "$1" "$work/now.png" "$2")
  awk -v a="$share" -v b="$3" 'BEGIN {exit !(a >= b)}'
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

# The colour of the pixel at $1,$2 of $window now.
colour_in_window() {
  import -window "$window" -crop "1x1+$1+$2" +repage -depth 8 txt:- 2>/dev/null | grep -o '#[0-9A-F]\{6\}' | head -n1
}
# The same pixel's channels as "R G B", in decimal.
rgb_in_window() {
  local hex
  hex=$(colour_in_window "$1" "$2")
  printf '%d %d %d\n' "0x${hex:1:2}" "0x${hex:3:2}" "0x${hex:5:2}"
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

# The voluntary context switches of the game's main thread over $1 seconds.
# Each pass of the main loop gives up the processor at least once, so they
# bound the passes it ran.
main_thread_switches() {
  local before after
  before=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status")
  sleep "$1"
  after=$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status")
  echo $((after - before))
}

# The fewest voluntary context switches of the game's main thread in any 2 s
# of the next $1 seconds, looked at every half second.
quietest_two_seconds() {
  local samples=() i least=
  for ((i = 0; i <= $1 * 2; i++)); do
    samples+=("$(awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$game/task/$game/status")")
    sleep 0.5
  done
  for ((i = 4; i < ${#samples[@]}; i++)); do
    local n=$((samples[i] - samples[i - 4]))
    if [ -z "$least" ] || [ "$n" -lt "$least" ]; then least=$n; fi
  done
  echo "$least"
}

# "x y" of the tip's OK button, from the panel shown now and the tip's layout
# $1 (by default the board's tip).
tip_ok() {
  local layout=${1:-$src/data/tutorial/selectarrowtip.xml} tx tbottom gy gh oy
  read -r tx tbottom < <(tip_now)
  read -r _ gy < <(python3 "$src/tests/e2e/support/play.py" at "$layout" TipTextGround)
  IFS=, read -r _ gh < <(python3 "$src/tests/e2e/support/play.py" attr "$layout" TipTextGround size)
  read -r _ oy < <(python3 "$src/tests/e2e/support/play.py" at "$layout" OkButton)
  echo "$tx $((tbottom - (gy + gh / 2 - oy)))"
}

# Clicks the tip's OK button at $1,$2 until the tip has gone. A click may come
# before the button took the pointer's hover, so each attempt comes from a step aside.
close_tip_at() {
  local attempt
  for attempt in 1 2 3 4 5; do
    xdotool mousemove --window "$window" "$(($1 - 40))" "$(($2 - 40))"
    sleep 0.3
    click_at "$1" "$2"
    wait_for 5 tip_gone && return 0
  done
  fail "the tip's OK button at $1,$2 did not close it"
}

# For a check that plays the game through the screen helpers of support/play.py:
# needs Pillow, sets play, and copies the default data into the work folder as
# data/, which the check may change.
play_setup() {
  needs_pillow
  play="$src/tests/e2e/support/play.py"
  cp -r "$src/data" data
}

# A screenshot of $window in $work/$1.png.
shot_named() { import -window "$window" "$work/$1.png" 2>/dev/null; }

# Whether the main menu takes input, in a screenshot named $1: its Change player
# button turns teal once the player is open, and stays grey under a question.
menu_usable() { shot_named "$1" && is_teal "$(colour_in "$work/$1.png" 42 66)"; }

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

# The first level's board laid out for level_probe's -layout: diagonal stripes
# of the level's three colours (1, 2 and 4) line nothing up and leave no swap,
# but for the corner's: the 2 in the corner, swapped with the 4 beside it,
# lines up with the two 2s below that 4 (the 4 makes no line there).
striped_layout=$(tr -d ' \n' <<'EOF'
24141414
12121212
42424242
41414141
21212121
24242424
14141414
12121212
EOF
)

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
# have taken the press for a click).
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
    wait_for 10 eval '[ "$(client)" != "$before" ]' && return 0
  done
  fail "three corner drags left the window at $(client)"
}
