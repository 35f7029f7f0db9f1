#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end).
#   ./test.sh --sanitize   builds into build-sanitize/ with AddressSanitizer and
#                          UndefinedBehaviorSanitizer and runs the unit tests there.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
if [ "${1:-}" = "--sanitize" ]; then
  shift
  cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANITIZE=ON >/dev/null
  cmake --build build-sanitize -j"$(nproc)"
  cd build-sanitize
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Without a display the tests that need a window skip themselves.
  if [ $# -gt 0 ]; then
    exec env -u DISPLAY ctest -L unit --output-on-failure -j"$(nproc)" "$@"
  fi
  # One process per core runs its share of the unit tests: started once per test
  # (as ctest does), the sanitized program spends most of its time starting up.
  # Leaks are still checked, at the end of each share.
  jobs=$(nproc)
  pids=()
  for ((i = 0; i < jobs; i++)); do
    (cd test-scratch && exec env -u DISPLAY GTEST_TOTAL_SHARDS="$jobs" GTEST_SHARD_INDEX="$i" \
      ../tests/unit_tests --gtest_brief=1 >"../unit-share-$i.log" 2>&1) &
    pids+=($!)
  done
  failed=0
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      failed=1
      cat "unit-share-$i.log"
    fi
  done
  env -u DISPLAY ctest -L unit -R '^long_run$' --output-on-failure || failed=1
  [ $failed -eq 0 ] && echo "unit tests under ASan and UBSan: all passed in $jobs shares"
  exit $failed
fi
./scripts/build.sh
cd build
# End-to-end tests need a display; Xvfb gives one where there is none. It must not
# reset when its last client leaves: a test connecting during the reset dies of SIGPIPE.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --output-on-failure -j"$(nproc)" "$@"
fi
exec ctest --output-on-failure -j"$(nproc)" "$@"
