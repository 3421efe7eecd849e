#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): the real program with a music library
# of one file, and the simulated stereo with its console. The stereo's
# remote turns the PC function on and presses PLAY; the library plays its
# first track and the stereo's display shows its title, which the
# simulator's console prints.
#   xvfb_music_library.sh PROGRAM STEREO_SIM MAKE_LIBRARY
set -u
program=$1 sim_bin=$2 make_library=$3
. "$(dirname "$0")/../common/xvfb_program.sh"

mkdir -p "$work/home/data/Database/ver1.01"
"$make_library" "$work/home/data/Database/ver1.01" "$work/Harbour Lights.wav" ||
  { echo "the library could not be made"; exit 1; }

mkfifo "$work/console"
profile="$(cd "$(dirname "$0")/../.." && pwd)/sim/profiles/k704vt.txt"
"$sim_bin" --config "$profile" --console < "$work/console" > "$work/sim.out" 2>/dev/null &
sim=$!
exec 3> "$work/console"
wait_until "terminal from stereo-sim" test -s "$work/sim.out" || ok=0
export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 "$program" --port 1 2> "$work/app.err" &
app=$!
wait_until "connection to the stereo" grep -q "started:" "$work/app.err" || { tail -20 "$work/app.err"; ok=0; }

say() { echo "$1" >&3; }
# The stereo's display as the console prints it once asked.
display() {
  local before
  before=$(grep -c '^PC:' "$work/sim.out")
  say pc
  answered() { [ "$(grep -c '^PC:' "$work/sim.out")" -gt "$before" ]; }
  wait_until "answer of the console" answered && grep '^PC:' "$work/sim.out" | tail -1
}
shows() { case "$(display)" in *"$1"*) return 0 ;; esac; return 1; }
# The remote's POWER turns the PC function on: the display names the
# library; then PLAY.
say "key power"
wait_until "library's name on the stereo's display" shows 'message "MUSIC LIB"' || ok=0
say "key play"
title=""
wait_until "title on the stereo's display" shows 'title 1 "Harbour Lights.w"' &&
  title=$(grep '^PC:' "$work/sim.out" | tail -1)
echo "the stereo's display: $(grep '^PC:' "$work/sim.out" | tail -1)"
[ -n "$title" ] || { echo "the title did not reach the display"; grep -v '^PC:' "$work/sim.out" | tail -5; tail -20 "$work/app.err"; ok=0; }
case "$title" in *"state 17"*) ;; *) echo "the library does not play"; ok=0 ;; esac

exec 3>&-
xvfb_finish
[ "$ok" = 1 ]
