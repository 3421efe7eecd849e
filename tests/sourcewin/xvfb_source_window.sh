#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program, presses the bar's CD button with the X input tool, and checks that the source window maps frameless at its stored place
# with a shaped outline; writes a screenshot and ends the program.
#   xvfb_source_window.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
xvfb_start "$program" "$sim_bin"
xvfb_wait_bar
# The CD button, first of the toolbar's function buttons (the bar is docked
# at the top of the screen).
xdotool mousemove 249 48 click 1

xvfb_wait_window "Sub Window"
echo "source window: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the source window is not mapped"; ok=0; }
# At the default place (20, 68), 447 x 382, with no decoration around it.
[ "$(get 'Absolute upper-left X')" = "20" ] && [ "$(get 'Absolute upper-left Y')" = "68" ] ||
  { echo "the source window is not at its stored place"; ok=0; }
[ "$(get 'Width')" = "447" ] && [ "$(get 'Height')" = "382" ] || { echo "the source window has the wrong size"; ok=0; }
[ "$(get 'Border width')" = "0" ] || { echo "the source window has a border"; ok=0; }
# Shaped: the window has a bounding shape, and the screen shows the
# desktop at its top-left corner pixel and the frame just inside it.
shape=""
[ -n "$id" ] && shape=$(xwininfo -shape -id "$id" 2>/dev/null)
echo "$shape" | grep -q "Window shape extents" || { echo "the source window is not shaped"; echo "$shape"; ok=0; }
pixel() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{print $3}'; }
corner=$(pixel 20 68) inside=$(pixel 30 68) desktop=$(pixel 5 400)
echo "corner $corner, inside the edge $inside, desktop $desktop"
[ "$corner" = "$desktop" ] && [ "$inside" != "$desktop" ] || { echo "the corner is not cut"; ok=0; }
mkdir -p "$out"
import -window root -crop "420x460+0+0" "$out/source_window_xvfb.png" && echo "screenshot: $out/source_window_xvfb.png"

xvfb_finish
[ "$ok" = 1 ]
