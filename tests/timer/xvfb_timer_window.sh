#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program, presses the bar's TIMER button with the X input tool, and checks
# that the timer window maps frameless at its default place with the height
# of three play and five record programs; writes a screenshot and ends the
# program.
#   xvfb_timer_window.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile="$(cd "$(dirname "$0")/../.." && pwd)/sim/profiles/k704vt.txt"
ok=1

"$sim_bin" --config "$profile" > "$work/sim.out" 2>/dev/null &
sim=$!
for _ in $(seq 1 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
# The bar with its toolbar of function buttons.
mkdir -p "$work/home"
printf '[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n"ToolBar"=dword:00000001\n' \
  > "$work/home/profile"
TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 TAVREL_CLOCK_SPEED=4 \
  "$program" --port 1 2> "$work/app.err" &
app=$!
for _ in $(seq 1 600); do grep -q "started:" "$work/app.err" && break; sleep 0.1; done
grep -q "started:" "$work/app.err" || { echo "the program did not connect"; tail -20 "$work/app.err"; ok=0; }
sleep 1
# The TIMER button, fifth of the toolbar's function buttons (the bar is
# docked at the top of the screen).
xdotool mousemove 469 48 click 1

get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
id="" info=""
for _ in $(seq 1 100); do
  id=$(xwininfo -root -tree | grep '"Timer Window"' | head -1 | awk '{print $1}')
  [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null)
  [ "$(get 'Map State')" = "IsViewable" ] && break
  sleep 0.1
done
echo "timer window: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the timer window is not mapped"; ok=0; }
# The default place (100, 100), 563 x (141 + 20 x (3 + 5)), no decoration.
[ "$(get 'Absolute upper-left X')" = "100" ] && [ "$(get 'Absolute upper-left Y')" = "100" ] ||
  { echo "the timer window is not at its default place"; ok=0; }
[ "$(get 'Width')" = "563" ] && [ "$(get 'Height')" = "301" ] || { echo "the timer window has the wrong size"; ok=0; }
[ "$(get 'Border width')" = "0" ] || { echo "the timer window has a border"; ok=0; }
mkdir -p "$out"
import -window root -crop "700x420+0+0" "$out/timer_window_xvfb.png" && echo "screenshot: $out/timer_window_xvfb.png"

kill -TERM "$app"
wait "$app" || { echo "the program did not end cleanly"; ok=0; }
kill "$sim" 2>/dev/null
wait "$sim" 2>/dev/null
[ "$ok" = 1 ]
