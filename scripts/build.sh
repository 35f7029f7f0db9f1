#!/usr/bin/env bash
# Configures and builds in Release into build/.
#   scripts/build.sh [target ...]    (no target: everything)
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DUNIT_TEST_SHARDS="${UNIT_TEST_SHARDS:-0}" >/dev/null
targets=()
[ $# -eq 0 ] || targets=(--target "$@")
cmake --build build -j"$(nproc)" "${targets[@]}"
