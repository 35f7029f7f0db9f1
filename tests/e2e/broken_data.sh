#!/usr/bin/env bash
# A data folder the engine cannot start on ends the program with a non-zero
# exit code and the failure in error.log, without waiting for anyone.
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
e2e_setup "$@"
# An automated run shows no message box; message_box.sh covers the box itself.
export CI=1

mkdir -p empty
cp -r "$src/data" nosocial
rm -f nosocial/socialnetwork.xml
cp -r "$src/data" emptysocial
: > emptysocial/socialnetwork.xml

# folder | a text the report must hold ("abs:" passes the folder as an absolute path)
cases=(
  "empty|constants.xml"
  "abs:nosocial|socialnetwork.xml"
  "nosocial|socialnetwork.xml"
  "emptysocial|cSocialNetworkList::cSocialNetworkList()"
)
for case in "${cases[@]}"; do
  folder=${case%%|*}
  expected=${case#*|}
  rm -f error.log
  if [ "${folder#abs:}" != "$folder" ]; then
    folder=${folder#abs:}
    start_game -data "$work/$folder"
  else
    start_game -data "$(data_arg "$work/$folder")"
  fi
  wait_exit $! 15
  [ "$status" -ne 0 ] || fail "$folder: exit code 0"
  [ -s error.log ] || fail "$folder: no error.log"
  grep -qF "$expected" error.log || fail "$folder: error.log does not name '$expected'"
  # The two outer handlers of the process entry each put the title line first.
  report=$(tr -d '\r' < error.log | sed -n '/\tVesperquarry$/,$p' | sed 's/^.*\t//' | head -n3)
  [ "$report" = $'Vesperquarry\nVesperquarry\ncEngine::cEngine(sContext &context)' ] ||
    fail "$folder: the report does not begin with two title lines and the engine line: $report"
done
echo "broken data folders end the program with a report"
