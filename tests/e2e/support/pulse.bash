# A PulseAudio server of the check's own (a null sink, its socket in the
# check's runtime folder) and what it plays, for the checks that listen to the
# game's sound. Source after common.bash and e2e_setup. Skips (77) where no
# server can run.

skip() { echo "SKIP: $*"; exit 77; }
command -v pulseaudio >/dev/null && command -v pactl >/dev/null && command -v parec >/dev/null \
  || skip "pulseaudio is not installed"

# The server and its socket are the script's own; no client starts one of its own.
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"
printf 'autospawn = no\n' >"$work/client.conf"
export PULSE_CLIENTCONFIG="$work/client.conf"
pulse_pid=
# Without a real-time or raised priority: a server started as root would run
# its sink threads at a real-time priority, holding processors against the
# game's threads and the stall watch's alike.
start_pulse() {
  HOME="$work" pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
    --realtime=no --high-priority=no \
    -L module-null-sink -L "module-native-protocol-unix auth-anonymous=1" >>"$work/pulse.out" 2>&1 &
  pulse_pid=$!
  pids+=($pulse_pid)
  wait_for 30 pactl info >/dev/null 2>&1
}
# The game's voices reach the server as one stream of its own.
game_plays() { [ -n "$(pactl list short sink-inputs 2>/dev/null)" ]; }

# Records what the server plays, from the null sink's monitor, into $1 (raw
# 16-bit mono at 22050 Hz) until $2 seconds have passed.
record_monitor() {
  timeout "$2" parec -d null.monitor --raw --format=s16le --rate=22050 --channels=1 >"$1" 2>>"$work/parec.out" || true
}

# The player's settings with the music off; the sounds as loud as ever.
music_off() {
  local settings="$XDG_DATA_HOME/Vesperquarry/sys/settings.xml"
  mkdir -p "$(dirname "$settings")"
  sed 's/Music="[0-9.]*"/Music="0"/' "$src/data/sys/settings.xml" >"$settings"
  grep -q 'Music="0"' "$settings" || fail "no Music volume in the shipped settings"
}
