#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program, presses the bar's CD button with the X input tool, and checks that the source window maps frameless at its stored place
# with a shaped outline; writes a screenshot and ends the program.
#   xvfb_source_window.sh PROGRAM STEREO_SIM OUT_DIR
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

bar=$(xwininfo -root -tree | grep '"tavrel_k704vt": ("tavrel_k704vt"' | head -1 | awk '{print $1}')
sleep 1
# The CD button, first of the toolbar's function buttons (the bar is docked
# at the top of the screen).
xdotool mousemove 249 48 click 1

get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
id="" info=""
for _ in $(seq 1 100); do
  id=$(xwininfo -root -tree | grep '"Sub Window"' | head -1 | awk '{print $1}')
  [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null)
  [ "$(get 'Map State')" = "IsViewable" ] && break
  sleep 0.1
done
echo "source window: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the source window is not mapped"; ok=0; }
# At the default place (20, 68), 387 x 382, with no decoration around it.
[ "$(get 'Absolute upper-left X')" = "20" ] && [ "$(get 'Absolute upper-left Y')" = "68" ] ||
  { echo "the source window is not at its stored place"; ok=0; }
[ "$(get 'Width')" = "387" ] && [ "$(get 'Height')" = "382" ] || { echo "the source window has the wrong size"; ok=0; }
[ "$(get 'Border width')" = "0" ] || { echo "the source window has a border"; ok=0; }
# Shaped: the window has a bounding shape, and the screen shows the
# desktop at its top-left corner pixel and the frame just inside it.
shape=$(xwininfo -shape -id "$id" 2>/dev/null)
echo "$shape" | grep -q "Window shape extents" || { echo "the source window is not shaped"; echo "$shape"; ok=0; }
pixel() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{print $3}'; }
corner=$(pixel 20 68) inside=$(pixel 30 68) desktop=$(pixel 5 400)
echo "corner $corner, inside the edge $inside, desktop $desktop"
[ "$corner" = "$desktop" ] && [ "$inside" != "$desktop" ] || { echo "the corner is not cut"; ok=0; }
mkdir -p "$out"
import -window root -crop "420x460+0+0" "$out/source_window_xvfb.png" && echo "screenshot: $out/source_window_xvfb.png"

kill -TERM "$app"
wait "$app" || { echo "the program did not end cleanly"; ok=0; }
kill "$sim" 2>/dev/null
wait "$sim" 2>/dev/null
[ "$ok" = 1 ]
