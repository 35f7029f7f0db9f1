#!/usr/bin/env bash
# The game's sound on a PulseAudio server (a null sink): it plays; when the
# server goes away the game goes on without sound, and when it is back the
# game's sound is back on it, as loud as before. Twice: with the music on, and
# with it off, where the main menu's looping sound (its waterfall) is all
# there is to hear. What the server plays is recorded from the sink's monitor
# and its level measured with sox. Skipped (77) where no server can be started.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

source "$(dirname "$0")/support/pulse.bash"
command -v sox >/dev/null || skip "sox is not installed"

logged() { grep -q "$1" "$work/syslog.log" 2>/dev/null; }
# The RMS amplitude (0 to 1) of what the server plays over two seconds, from
# the null sink's monitor.
recordings=0
level() {
  local raw="$work/monitor-$((recordings += 1)).raw"
  record_monitor "$raw" 2
  [ -s "$raw" ] || { echo 0; return; }
  sox -t raw -r 22050 -e signed -b 16 -c 1 "$raw" -n stat 2>&1 | awk '/^RMS +amplitude/ { print $3 }'
}
# The music at the menu plays on: a level well above the null sink's silence.
audible=0.01
heard=
sounding() {
  heard=$(level)
  awk -v l="$heard" -v m="$audible" 'BEGIN { exit !(l >= m) }'
}

# One run of the game through a restart of its server; $1 names it.
returns() {
  start_pulse || skip "no PulseAudio server starts here: $(tail -n 3 "$work/pulse.out")"
  start_game_window
  wait_for "$draw_limit" game_plays || fail "the game plays nothing on the server"
  ! logged "No audio output" || fail "the game found no audio output with a server running"
  wait_for "$draw_limit" sounding || fail "the game's stream on the server is silent (level $heard)"
  # The first recording that sounds may hold the stream's start: the level is
  # the next one's, the music (or the menu's loop) playing throughout.
  before=$(level)

  kill -KILL "$pulse_pid"
  wait "$pulse_pid" 2>/dev/null || true
  wait_for "$draw_limit" logged "The audio output went away" || fail "the game did not notice that its output went away"
  process_ended "$game" && fail "the game ended when its sound server went away"

  start_pulse || fail "the server did not start again"
  wait_for "$draw_limit" game_plays || fail "the game's sound did not come back on the server"
  wait_for "$draw_limit" logged "The audio output is back" || fail "the game did not log the output's return"
  wait_for "$draw_limit" sounding || fail "the game's sound came back silent (level $heard, $before before)"
  # The same sound at the same volumes: the level within a fifth of the one
  # before. The recordings after the return may still hold the stream's start
  # (or, on a busy machine, its gaps); a level that stays off is a fault.
  same_level() {
    heard=$(level)
    awk -v a="$before" -v b="$heard" 'BEGIN { exit !(b >= a * 0.8 && b <= a * 1.25) }'
  }
  heard_levels=
  until same_level; do
    heard_levels="$heard_levels $heard"
    [ "$(wc -w <<<"$heard_levels")" -lt 4 ] ||
      fail "the game's sound came back at another level:$heard_levels; $before before"
  done
  process_ended "$game" && fail "the game ended after its sound server came back"
  [ ! -e error.log ] || fail "error.log was written: $(cat error.log)"
  echo "$1: the sound went away with its server and came back with it, level $before before and $heard after"
  quit_cleanly "$1"
  kill -KILL "$pulse_pid"
  wait "$pulse_pid" 2>/dev/null || true
}

make_player Ann
returns "the music on"
music_off
rm -f "$work/syslog.log"
returns "the music off"
