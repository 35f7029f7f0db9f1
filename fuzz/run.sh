#!/usr/bin/env bash
# Builds the fuzz targets in the checked build (build-sanitize/, shared with the
# sanitized unit run: scripts/build-checked.sh) and runs each on its seeds for
# a bounded time. New inputs go to a scratch corpus, never into fuzz/corpus.
#
#   fuzz/run.sh [-t seconds per target] [-j targets at once] [-w workers per target]
#               [-g seconds per game target] [-n inputs per game target]
#               [-o output folder] [target ...]
#
# The game targets (board, board_record, screens) play the game frame by frame
# for every input, tens of milliseconds where the others take microseconds:
# with -g they get a time of their own, and with -n they stop once they have
# tried that many inputs (their time still bounds them).
#
# With -w N a target runs as N processes at once (N cores), which share its
# output corpus: each picks up what the others found. -j 2 -w 3 keeps 6 busy.
#
# Prints executions (summed over the workers) and coverage per target; exits
# non-zero when a target
# crashed, leaked, timed out or ran out of memory (the input is in the output
# folder's artifacts/), or when a seed of a target that plays the game played
# differently after another input (fuzz/replay-check.sh, run first).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=60
parallel=2
workers=1
out=""
game_seconds=""
game_inputs=""
while getopts "t:j:w:g:n:o:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    g) game_seconds=$OPTARG ;;
    n) game_inputs=$OPTARG ;;
    j) parallel=$OPTARG ;;
    w) workers=$OPTARG ;;
    o) out=$OPTARG ;;
    *) exit 2 ;;
  esac
done
shift $((OPTIND - 1))
out=${out:-$(mktemp -d /tmp/vq-fuzz-run-XXXXXX)}
mkdir -p "$out"
# The targets work in a scratch folder of their own: every path they get is absolute.
out=$(realpath "$out")
root=$PWD

CHECKED_BUILD_JOBS="${FUZZ_BUILD_JOBS:-$(nproc)}" scripts/build-checked.sh fuzz_targets >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=($(cd build-sanitize/fuzz && ls fuzz_* | grep -v '^fuzz_make_seeds$' | sed 's/^fuzz_//'))
fi

is_game_target() {
  case $1 in board|board_record|screens) return 0 ;; esac
  return 1
}

# The targets that play the game first replay their seeds: a seed must play the
# same whatever input ran before it, or what the fuzzer finds may not reproduce.
replayed=()
for t in "${targets[@]}"; do
  if is_game_target "$t"; then replayed+=("$t"); fi
done
replay_failed=0
if [ ${#replayed[@]} -gt 0 ] && ! fuzz/replay-check.sh "${replayed[@]}"; then
  replay_failed=1
fi

# The scratch worlds (files written and removed for every input, logs) go to
# memory when there is a tmpfs for it, else into the output folder.
scratch_base="$out/tmp"
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
  scratch_base=$(mktemp -d /dev/shm/vq-fuzz-XXXXXX)
fi

# The longest one input may run before it counts as a hang: 10 s on a calm
# machine, longer in proportion to the load when other work shares the cores
# (a shipped seed took 11 s beside twice as many busy
# processes as cores). FUZZ_INPUT_LIMIT sets it outright.
input_limit() {
  if [ -n "${FUZZ_INPUT_LIMIT:-}" ]; then
    echo "$FUZZ_INPUT_LIMIT"
    return
  fi
  awk -v cores="$(nproc)" '{ share = $1 / cores; if (share < 1) share = 1; printf "%d\n", 10 * share + 0.999 }' /proc/loadavg
}

run_worker() {
  local t=$1 w=$2
  local dict=() time=$seconds bound=()
  if is_game_target "$t"; then
    time=${game_seconds:-$seconds}
    # The workers of a target share its inputs.
    [ -z "$game_inputs" ] || bound=(-runs=$(((game_inputs + workers - 1) / workers)))
  fi
  case $t in xml_text|settings|profile|strings|atlas|balance|player|effects|layout|board|screens) dict=(-dict="$root/fuzz/xml.dict") ;; esac
  mkdir -p "$scratch_base/$t.$w"
  # libFuzzer keeps an input slower than 10 s as a finding of its own (a slow
  # unit) whatever the limit: it is one only past the limit that load allows.
  local limit
  limit=$(input_limit)
  # 2 GB at most, the input limit per input; leaks count as findings.
  TMPDIR="$scratch_base/$t.$w" \
  ASAN_OPTIONS="detect_leaks=1:allocator_may_return_null=0" \
  UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$root/build-sanitize/fuzz/fuzz_$t" "${dict[@]}" "${bound[@]}" -max_total_time="$time" -rss_limit_mb=2048 -timeout="$limit" -report_slow_units="$limit" \
    -print_final_stats=1 -artifact_prefix="$out/artifacts/$t/" "$out/corpus/$t" "$root/fuzz/corpus/$t" \
    >"$out/$t.$w.log" 2>&1
}

run_one() {
  local t=$1
  mkdir -p "$out/corpus/$t" "$out/artifacts/$t"
  local w
  for ((w = 1; w <= workers; w++)); do
    run_worker "$t" "$w" &
  done
  wait
}

failed=0
running=0
pids=()
names=()
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" 2>/dev/null || true
done

printf '%-12s %12s %8s %8s  %s\n' target executions cov ft result
for t in "${targets[@]}"; do
  execs=0 cov=0 ft=0 finished=1
  for ((w = 1; w <= workers; w++)); do
    log="$out/$t.$w.log"
    n=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1 || true)
    c=$(grep -o 'cov: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    f=$(grep -o 'ft: [0-9]*' "$log" | tail -1 | cut -d' ' -f2 || true)
    execs=$((execs + ${n:-0}))
    [ "${c:-0}" -gt "$cov" ] && cov=$c
    [ "${f:-0}" -gt "$ft" ] && ft=$f
    grep -q 'Done [0-9]* runs' "$log" || finished=0
  done
  if ls "$out/artifacts/$t/" 2>/dev/null | grep -q .; then
    result="FOUND: $(ls "$out/artifacts/$t/" | head -3 | tr '\n' ' ')"
    failed=1
  elif [ $finished -eq 0 ]; then
    result="did not finish, see $out/$t.*.log"
    failed=1
  else
    result=ok
  fi
  printf '%-12s %12s %8s %8s  %s\n' "$t" "$execs" "$cov" "$ft" "$result"
done
rm -rf "$scratch_base"
echo "Logs, corpora and artifacts: $out"
if [ $replay_failed -ne 0 ]; then
  echo "A seed played differently after another input: see the replay lines above."
  failed=1
fi
exit $failed
