# Shared by the end-to-end scripts: a private work folder as the current folder
# (where the logs go), a private application-data and runtime folder, a private
# X display, and polling helpers that never wait longer than they must.

# The system's interpreter, the one every helper and check runs: a python3
# found first on PATH may be a slow wrapper (or one without the modules the
# helpers use), and the waits count its start-up.
python=/usr/bin/python3
python3() { "$python" "$@"; }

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

# The helpers by what they look at, each in a file of its own beside this one.
source "${BASH_SOURCE[0]%/*}/window_manager.bash"
source "${BASH_SOURCE[0]%/*}/pixels.bash"
source "${BASH_SOURCE[0]%/*}/players.bash"
source "${BASH_SOURCE[0]%/*}/input.bash"
