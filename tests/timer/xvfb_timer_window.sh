#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program, presses the bar's TIMER button with the X input tool, and checks
# that the timer window maps frameless at its default place with the height
# of three play and five record programs; writes a screenshot and ends the
# program.
#   xvfb_timer_window.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
xvfb_start "$program" "$sim_bin"
xvfb_wait_bar
# The TIMER button, fifth of the toolbar's function buttons (the bar is
# docked at the top of the screen).
xdotool mousemove 469 48 click 1

xvfb_wait_window "Timer Window"
echo "timer window: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the timer window is not mapped"; ok=0; }
# The default place (100, 100), 563 x (141 + 20 x (3 + 5)), no decoration.
[ "$(get 'Absolute upper-left X')" = "100" ] && [ "$(get 'Absolute upper-left Y')" = "100" ] ||
  { echo "the timer window is not at its default place"; ok=0; }
[ "$(get 'Width')" = "563" ] && [ "$(get 'Height')" = "301" ] || { echo "the timer window has the wrong size"; ok=0; }
[ "$(get 'Border width')" = "0" ] || { echo "the timer window has a border"; ok=0; }
mkdir -p "$out"
import -window root -crop "700x420+0+0" "$out/timer_window_xvfb.png" && echo "screenshot: $out/timer_window_xvfb.png"

xvfb_finish
[ "$ok" = 1 ]
