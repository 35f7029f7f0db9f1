# Input to the game and the tips it answers with, for the checks that source
# common.bash: clicks, the tutorial's tips and their OK buttons, the probes'
# events, and a board laid out for a swap.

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
