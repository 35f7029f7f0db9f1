#!/usr/bin/env bash
# ./play.sh on a fresh clone builds the game and the tools of its data, and
# nothing of the tests: play.sh is run on a copy of the tree with an empty
# build folder, its build only planned (make's dry run, kept going), and the plan must
# make the game, the font baker and the particle generator and compile no
# unit test, probe or header check. Needs no display.
set -euo pipefail
src=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tree=$work/tree
mkdir -p "$tree/scripts" "$work/bin"
for entry in "$src"/* "$src"/.[!.]*; do
  name=$(basename "$entry")
  case $name in build* | play.sh | scripts | .git) ;; *) ln -s "$entry" "$tree/$name" ;; esac
done
cp "$src/play.sh" "$tree/"
cp "$src"/scripts/* "$tree/scripts/"
# The packages are there already: the test checks the build, not the install.
printf '#!/bin/sh\nexit 0\n' >"$tree/scripts/install-deps.sh"
# cmake as it is, but a build only prints its plan; the game it leaves is a
# stand-in that says it started.
real_cmake=$(command -v cmake)
cat >"$work/bin/cmake" <<SH
#!/bin/sh
if [ "\$1" = "--build" ]; then
  # Kept going: what the plan links needs the libraries a dry run never makes.
  "$real_cmake" "\$@" -- -n -k >"$work/plan" 2>&1
  printf '#!/bin/sh\necho started\n' >build/vesperquarry
  chmod +x build/vesperquarry
  exit 0
fi
exec "$real_cmake" "\$@"
SH
chmod +x "$work/bin/cmake"
out=$(cd "$tree" && DISPLAY=${DISPLAY:-:0} PATH="$work/bin:$PATH" ./play.sh 2>&1) || fail "play.sh failed: $out"
[ "$(printf '%s\n' "$out" | tail -n1)" = "started" ] || fail "play.sh did not start the game: $out"

for wanted in vesperquarry fontbake pyrogen; do
  grep -q "$wanted.dir/" "$work/plan" || fail "play.sh's build does not make $wanted"
done
unwanted=$(grep -o '[a-z_]*\(unit_tests\|_probe\|headers_alone\|_bench\|fuzz_[a-z_]*\)\.dir/' "$work/plan" | sort -u | tr '\n' ' ' || true)
[ -z "$unwanted" ] || fail "play.sh's build makes what only the tests need: $unwanted"
echo "play.sh builds the game, fontbake and pyrogen and nothing of the tests"
