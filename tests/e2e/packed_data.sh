#!/usr/bin/env bash
# The game starts on its data packed whole into a pack that lies below folders
# named beyond Latin-1 (a localised Downloads folder and a Cyrillic game folder).
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"

folder="$work/Загрузки/Игра"
mkdir -p "$folder"
python3 - "$src/data" "$folder/data.pack" <<'PY'
import os, sys, zipfile
source, pack = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(pack, "w", zipfile.ZIP_DEFLATED) as out:
    for base, _, names in os.walk(source):
        for name in sorted(names):
            path = os.path.join(base, name)
            out.write(path, os.path.relpath(path, source))
PY

title=$(window_title)
start_game -data "$folder"
game=$!
wait_for "$draw_limit" has_visible_window "$title" "$game" || fail "no window on the packed data"
kill -TERM "$game"
wait_exit "$game" 10
[ "$status" -eq 0 ] || fail "exit code $status"
[ ! -e error.log ] || fail "error.log was written"
echo "started on a pack below folders named beyond Latin-1"
