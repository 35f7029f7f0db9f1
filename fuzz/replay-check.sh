#!/usr/bin/env bash
# Plays the seeds of the fuzz targets that run the game (board, board_record,
# screens) in one process per target: the whole list twice, each seed twice in
# a row, so that every seed follows itself and every other seed. Each play ends
# with a digest of how it went (fuzz/FuzzGameScope.h); a seed whose digests
# differ played another game after another input, and a finding of that target
# would not reproduce when its input is run alone. Needs the checked build's
# targets (scripts/build-checked.sh fuzz_targets, or fuzz/run.sh).
#
#   fuzz/replay-check.sh [target ...]      (no target: the three above)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(board board_record screens)
scratch=$(mktemp -d /tmp/vq-fuzz-replay-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

failed=0
for t in "${targets[@]}"; do
  seeds=("$root/fuzz/corpus/$t"/*)
  log="$scratch/$t.log"
  # The target works in a scratch folder of its own: the seeds' paths are absolute.
  if ! TMPDIR="$scratch" VQ_FUZZ_REPLAY_DIGEST=1 ASAN_OPTIONS=detect_leaks=0 \
    "$root/build-sanitize/fuzz/fuzz_$t" -runs=2 "${seeds[@]}" "${seeds[@]}" >"$log" 2>&1; then
    echo "replay $t: the target failed on its seeds:"
    tail -20 "$log"
    failed=1
    continue
  fi
  # One digest a seed, whatever came before it.
  if ! awk -v target="$t" '
    /^Running: / { seed = $2; next }
    /^replay digest: / {
      digest = $3 " " $4
      plays++
      if (!(seed in first)) first[seed] = digest
      else if (first[seed] != digest && !(seed in told)) {
        told[seed] = 1
        printf "replay %s: %s played as %s, then as %s\n", target, seed, first[seed], digest
        bad = 1
      }
    }
    END {
      if (plays == 0) { printf "replay %s: no play gave a digest\n", target; exit 1 }
      exit bad
    }' "$log"; then
    failed=1
    continue
  fi
  echo "replay $t: ${#seeds[@]} seeds, each the same after every other"
done
exit $failed
