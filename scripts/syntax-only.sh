#!/bin/sh
# The compiler launcher of the checks that compile each batched source alone:
# runs the compile as a syntax check only and leaves an empty object where the
# build expects one (the check's objects are never linked). The dependency
# file is still written, so a change rechecks only the sources it reaches.
out=
prev=
for arg in "$@"; do
  [ "$prev" = "-o" ] && out=$arg
  prev=$arg
done
"$@" -fsyntax-only || exit $?
[ -z "$out" ] || : >"$out"
