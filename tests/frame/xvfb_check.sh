#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program, checks that the main frame maps docked at the top of the work
# area across its whole width, writes a screenshot, and ends the program.
#   xvfb_check.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$sim_bin" --profile k704vt > "$work/sim.out" 2>/dev/null &
sim=$!
for _ in $(seq 1 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 TAVREL_CLOCK_SPEED=4 \
  "$program" --port 1 2> "$work/app.err" &
app=$!
ok=1
for _ in $(seq 1 600); do grep -q "started:" "$work/app.err" && break; sleep 0.1; done
grep -q "started:" "$work/app.err" || { echo "the program did not connect"; cat "$work/app.err"; ok=0; }
sleep 1
id=$(xwininfo -root -tree | grep '"tavrel_k704vt": ("tavrel_k704vt"' | head -1 | awk '{print $1}')
info=$(xwininfo -id "$id" 2>/dev/null)
echo "$info" | grep -E "Absolute|Width|Height|Map State"
screen=$(xwininfo -root | awk '/Width:/ {print $2}')
get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the main frame is not mapped"; ok=0; }
[ "$(get 'Absolute upper-left X')" = "0" ] && [ "$(get 'Absolute upper-left Y')" = "0" ] ||
  { echo "the main frame is not at the top left"; ok=0; }
[ "$(get 'Width')" = "$screen" ] && [ "$(get 'Height')" = "30" ] || { echo "the main frame is not docked"; ok=0; }
mkdir -p "$out"
import -window root -crop "${screen}x60+0+0" "$out/main_frame_xvfb.png" && echo "screenshot: $out/main_frame_xvfb.png"
kill -TERM "$app"
wait "$app" || { echo "the program did not end cleanly"; ok=0; }
kill "$sim" 2>/dev/null
wait "$sim" 2>/dev/null
[ "$ok" = 1 ]
