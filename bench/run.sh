#!/usr/bin/env bash
# Builds the benchmarks (Release, into build/) and runs them all; the GL ones
# under Xvfb when there is no display. BENCH_ROUNDS sets the rounds per case.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake --build build -j4 --target pack_bench xml_bench batch_bench sprite_bench startup_bench possible_move_bench level_frame_bench idle_bench present_bench returning_bench
display() {
  if [ -z "${DISPLAY:-}" ]; then xvfb-run -a -s "-screen 0 1024x768x24" "$@"; else "$@"; fi
}
./build/bench/pack_bench
./build/bench/xml_bench
./build/bench/batch_bench
./build/bench/possible_move_bench
display ./build/bench/sprite_bench
display ./build/bench/startup_bench
display ./build/bench/level_frame_bench
display ./build/bench/idle_bench
# Full screen again on a 16:9 screen: the picture is fitted with bars beside it.
BENCH_IDLE_FULL_SCREEN_ONLY=1 xvfb-run -a -s "-screen 0 1280x720x24" ./build/bench/idle_bench
display ./build/bench/present_bench
# The returning player beside Gweled, which only this bench needs, under a
# window manager as a player's desktop has one.
if ! [ -x /usr/games/gweled ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get install -y --no-install-recommends gweled openbox xdotool
fi
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1024x768x24" sh -c 'openbox & sleep 1; ./build/bench/returning_bench'
else
  ./build/bench/returning_bench
fi
