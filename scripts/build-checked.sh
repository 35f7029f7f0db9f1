#!/usr/bin/env bash
# Configures and builds the checked build in build-sanitize/: clang with ASan and
# UBSan, every library also instrumented for libFuzzer, so that one compilation
# serves both the sanitized unit run (./test.sh --sanitize) and the fuzz targets
# (fuzz/run.sh). -O1 with line tables only compiles fast and still gives the
# sanitizers' reports their file and line. Assertions stay on, the standard
# library's own among them (bounds of containers, iterators, null smart pointers).
#   scripts/build-checked.sh [target ...]    (no target: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
flags="-O1 -gline-tables-only -D_GLIBCXX_ASSERTIONS"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" \
  -DSANITIZE=ON -DBUILD_FUZZERS=ON -DUNIT_TEST_SHARDS="${UNIT_TEST_SHARDS:-0}" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build build-sanitize -j"${CHECKED_BUILD_JOBS:-$(nproc)}" "${targets[@]}"
