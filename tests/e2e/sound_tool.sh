#!/usr/bin/env bash
# The sound tool (tools/sounds/make) on a machine without its packages, with
# stand-ins for apt-get and sudo that only write down how they were called:
# a name that is no sound of the game fails at once, before anything is
# installed, and what is installed is the tool's own packages without the
# ones they merely recommend. Needs none of the tool's packages.
set -euo pipefail
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# A PATH that holds the shell, a few commands and the stand-ins, and none of
# fluidsynth and sox: the tool takes them for missing.
bin="$work/bin"
mkdir -p "$bin"
for tool in bash dirname id env; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
# apt-get refuses to install (so nothing is made) and does anything else.
printf '#!/bin/sh\necho "apt-get $*" >>"%s"\ncase " $* " in *" install "*) exit 1;; esac\n' "$work/calls" >"$bin/apt-get"
printf '#!/bin/sh\nexec "$@"\n' >"$bin/sudo"
chmod +x "$bin/apt-get" "$bin/sudo"
run() { PATH="$bin" "$source_dir/tools/sounds/make" "$@" >"$work/out" 2>&1; }

# Rows: the names asked for, and what the tool must say.
while IFS='|' read -r names said; do
  : >"$work/calls"
  # shellcheck disable=SC2086
  if run $names; then
    fail "make $names succeeded: $(cat "$work/out")"
  fi
  grep -q "$said" "$work/out" || fail "make $names did not say \"$said\": $(cat "$work/out")"
  [ ! -s "$work/calls" ] || fail "make $names installed before refusing: $(cat "$work/calls")"
done <<'ROWS'
nosuch|no such sound: nosuch
star nosuch bolt|no such sound: nosuch
star Star|no such sound: Star
ROWS

# A known name: the install is tried (the stand-in refuses it, so nothing is
# made), with the tool's packages only.
: >"$work/calls"
run star && fail "make star succeeded with its install refused"
install=$(grep 'apt-get .*install' "$work/calls") || fail "make star installed nothing: $(cat "$work/calls")"
grep -q -- '--no-install-recommends' <<<"$install" || fail "make star installs recommended packages: $install"
packages=$(tr ' ' '\n' <<<"$install" | grep -v '^-' | grep -vx 'apt-get\|install' | sort | tr '\n' ' ')
# The sound font is there or not, as the machine has it.
[ "${packages/fluid-soundfont-gm /}" = "fluidsynth sox " ] || fail "make star installs $packages"
echo "the sound tool refuses unknown names before installing, and installs without recommends"
