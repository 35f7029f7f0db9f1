#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit and end-to-end).
#   ./test.sh --sanitize   builds the unit tests into build-sanitize/ with clang,
#                          AddressSanitizer and UndefinedBehaviorSanitizer
#                          (scripts/build-checked.sh) and runs them there.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
# The unit tests run as a few processes, each a share of them (a process per
# test spends most of its time starting up): enough shares to keep every core
# busy while one share runs longer than the others.
shards=$(($(nproc) * 2))
[ "$shards" -ge 4 ] || shards=4
export UNIT_TEST_SHARDS=$shards
if [ "${1:-}" = "--sanitize" ]; then
  shift
  ./scripts/build-checked.sh unit_tests long_run_probe
  echo "sanitized build: $SECONDS s"
  cd build-sanitize
  export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Without a display the tests that need a window skip themselves. The shares
  # leave out the one test that cannot run under the checks (tests/CMakeLists.txt).
  exec env -u DISPLAY ctest -L unit --output-on-failure -j"$(nproc)" "$@"
fi
./scripts/build.sh
echo "build: $SECONDS s"
cd build
# End-to-end tests need a display; Xvfb gives one where there is none. It must not
# reset when its last client leaves: a test connecting during the reset dies of SIGPIPE.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24 -noreset" ctest --output-on-failure -j"$(nproc)" "$@"
fi
exec ctest --output-on-failure -j"$(nproc)" "$@"
