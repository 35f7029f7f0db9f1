#!/usr/bin/env bash
# The check that each batched source includes what it uses, on batches of two:
# a source that includes what it needs after one that brings it in, and one
# that does not (a name, a macro, a class used whole where the source sees only
# its declaration: a member, its size, a cast down to it, a parameter taken by
# value) after the same, failing with the source and header named.
#   check.sh <clang++> <plugin>
set -uo pipefail
compiler=$1 plugin=$2
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
ran=0
# batch <second source> <expected pattern, empty for a clean compile>
batch() {
  ran=$((ran + 1))
  printf '#include "%s/first.cpp"\n#include "%s/%s"\n' "$here" "$here" "$1" >"$scratch/batch.cxx"
  if output=$("$compiler" -std=c++17 -fsyntax-only -fplugin="$plugin" "$scratch/batch.cxx" 2>&1); then
    [ -z "$2" ] && return
    echo "FAIL: $1 compiled after first.cpp without the error: $2"
  elif [ -n "$2" ] && grep -q -- "$2" <<<"$output"; then
    return
  else
    echo "FAIL: $1 after first.cpp: expected ${2:-a clean compile}, got:"
  fi
  echo "$output"
  failed=$((failed + 1))
}
batch includes_what_it_uses.cpp ""
batch uses_name.cpp "uses_name.cpp:1:.*error: 'Widget' is declared in .*/Widget.h, which this file does not include"
batch uses_macro.cpp "uses_macro.cpp:1:.*error: macro 'WIDGET_COUNT' is defined in .*/Widget.h, which this file does not include"
whole="error: 'Widget' is defined in .*/Widget.h, which this file does not include, and used as a whole class"
for source in uses_whole_class sizes_whole_class casts_down takes_by_value; do
  batch $source.cpp "$source.cpp:2:.*$whole"
done
echo "$((ran - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
