#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end).
#   ./test.sh --sanitize   builds the unit tests into build-sanitize/ with clang,
#                          AddressSanitizer and UndefinedBehaviorSanitizer
#                          (scripts/build-checked.sh, which also checks that
#                          each batched source includes what it uses) and
#                          runs them there:
#                          without a display and leaks checked, then the
#                          tests that skipped for want of a display on Xvfb.
#   ./test.sh --threads    builds the tests of the parts that run threads of
#                          their own into build-threads/ with clang and
#                          ThreadSanitizer (scripts/build-checked.sh --threads)
#                          and runs them on Xvfb.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The unit tests run as a few processes, each a share of them (a process per
# test spends most of its time starting up): enough shares to keep every core
# busy while one share runs longer than the others.
shards=$(($(nproc) * 2))
[ "$shards" -ge 4 ] || shards=4
export UNIT_TEST_SHARDS=$shards
if [ "${1:-}" = "--threads" ]; then
  shift
  ./scripts/build-checked.sh --threads thread_tests
  echo "thread-checked build: $SECONDS s"
  mkdir -p build-threads/test-scratch
  cd build-threads/test-scratch
  # A race, or a lock taken in two orders, fails the run where it is found.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/../../tests/tsan.supp"
  UNIT_LEFTOVER_CHECK=fail xvfb-run -a -s "-screen 0 1024x768x24 -noreset" \
    ../tests/thread_tests --gtest_brief=1 "$@"
  echo "thread-checked tests: $SECONDS s"
  exit 0
fi
if [ "${1:-}" = "--sanitize" ]; then
  shift
  ./scripts/build-checked.sh unit_tests long_run_probe
  echo "sanitized build: $SECONDS s"
  suppressions=$PWD/tests/lsan.supp
  cd build-sanitize
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Without a display the tests that need a window skip themselves, and the
  # leaks of the game and the engine are checked. The shares leave out the one
  # test that cannot run under the checks (tests/CMakeLists.txt). The output of
  # every share goes to ctest's log, where the second pass finds what skipped.
  env -u DISPLAY ctest -L unit --output-on-failure -j"$(nproc)" "$@"
  # The tests that skipped run again on Xvfb (Mesa's software renderer), the
  # pixel and GL tests among them, memory errors, UBSan, assertions and leaks
  # checked (the test program keeps Mesa's driver loaded; tests/lsan.supp names
  # what a window's libraries keep).
  skipped=$(sed -n 's/^\[  SKIPPED \] \([^ ]*\.[^ ]*\)\( (.*)\)\?$/\1/p' Testing/Temporary/LastTest.log | sort -u | paste -sd:)
  echo "sanitized unit tests: $SECONDS s; on Xvfb: $(tr ':' '\n' <<<"$skipped" | grep -c .) skipped tests"
  # They run as a share per core, each on an X display of its own
  # (on-own-display.sh starts one whatever DISPLAY names), and each share's
  # output is shown whole once it ends.
  if [ -n "$skipped" ]; then
    export LSAN_OPTIONS="suppressions=$suppressions" UNIT_LEFTOVER_CHECK=fail
    shares=$(nproc)
    failed=0
    (
      cd test-scratch
      running=()
      for ((share = 0; share < shares; share++)); do
        DISPLAY=own GTEST_TOTAL_SHARDS=$shares GTEST_SHARD_INDEX=$share \
          ../../tests/unit/support/on-own-display.sh \
          ../tests/unit_tests --gtest_filter="$skipped" --gtest_brief=1 >"../display-share-$share.log" 2>&1 &
        running+=($!)
      done
      status=0
      for pid in "${running[@]}"; do wait "$pid" || status=1; done
      exit $status
    ) || failed=1
    for ((share = 0; share < shares; share++)); do cat "display-share-$share.log"; done
    [ "$failed" -eq 0 ] || exit 1
  fi
  echo "sanitized display tests: $SECONDS s"
  exit 0
fi
./scripts/build.sh
echo "build: $SECONDS s"
cd build
# Two of ctest's slots a core: an end-to-end check keeps about half a core
# busy and takes one, a unit share or a long run keeps a core and takes two
# (tests/CMakeLists.txt).
slots=$(($(nproc) * 2))
# End-to-end tests need a display; Xvfb gives one where there is none. It must not
# reset when its last client leaves: a test connecting during the reset dies of SIGPIPE.
status=0
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --output-on-failure -j"$slots" "$@" || status=$?
else
  ctest --output-on-failure -j"$slots" "$@" || status=$?
fi
# ctest shows no passing test's output: each skip is listed here, with its reason.
../scripts/skipped-tests.sh Testing/Temporary/LastTest.log
exit "$status"
