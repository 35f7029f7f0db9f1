#!/usr/bin/env bash
# Lists every test that skipped in a ctest run, with the reason it gave, from
# ctest's log of the run (Testing/Temporary/LastTest.log): the output of a
# test that passes is shown nowhere else, so a skip would go unseen.
#   scripts/skipped-tests.sh build/Testing/Temporary/LastTest.log
# A unit test's skip is GoogleTest's "Skipped" message; an end-to-end
# script's is its "SKIP:" line.
set -euo pipefail
log=${1:?the log of a ctest run}
[ -f "$log" ] || { echo "skipped tests: no log at $log" >&2; exit 1; }
awk '
  /^[0-9]+\/[0-9]+ Test: / { check = $3; next }
  /^\[ RUN      \] / { test = $4; reason = ""; inReason = 0; next }
  / Skipped$/ { inReason = 1; next }
  inReason && /^$/ { inReason = 0; next }
  inReason { reason = reason (reason == "" ? "" : " ") $0; next }
  /^\[  SKIPPED \] [^ ]+ \([0-9]+ ms\)$/ { skipped[++count] = $4 ": " reason; next }
  /^SKIP: / { skipped[++count] = check ": " substr($0, 7) }
  END {
    if (count == 0) { print "Skipped tests: none"; exit }
    print "Skipped tests (" count "), each with its reason:"
    for (i = 1; i <= count; ++i) print "  " skipped[i]
  }
' "$log"
