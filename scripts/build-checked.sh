#!/usr/bin/env bash
# Configures and builds the checked build in build-sanitize/: clang with ASan and
# UBSan, every library also instrumented for libFuzzer, so that one compilation
# serves both the sanitized unit run (./test.sh --sanitize) and the fuzz targets
# (fuzz/run.sh). -O1 with line tables only compiles fast and still gives the
# sanitizers' reports their file and line. Assertions stay on, the standard
# library's own among them (bounds of containers, iterators, null smart pointers).
# Its batches are also checked to compile alone, each source including what it
# uses (BATCH_INCLUDE_CHECK, tools/batch-includes).
# With --threads it builds into build-threads/ with ThreadSanitizer instead
# (./test.sh --threads), which cannot share a build with the others.
#   scripts/build-checked.sh [--threads] [target ...]    (no target: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-O1 -gline-tables-only -D_GLIBCXX_ASSERTIONS"
if [ "${1:-}" = "--threads" ]; then
  shift
  folder=build-threads
  checks=(-DTHREAD_SANITIZE=ON)
else
  folder=build-sanitize
  checks=(-DSANITIZE=ON -DBUILD_FUZZERS=ON -DBATCH_INCLUDE_CHECK=ON)
fi
CC=clang-14 CXX=clang++-14 cmake -S . -B "$folder" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  "${checks[@]}" -DUNIT_TEST_SHARDS="${UNIT_TEST_SHARDS:-0}" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build "$folder" -j"${CHECKED_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
