#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): the real program and the simulated
# stereo. The bar's CD button opens the source window, its F tab turns the
# stereo to the music files, and the file panel's MUSIC LIBRARY button
# splits the window: it doubles its width and shows the music library.
# Writes a screenshot and ends the program.
#   xvfb_music_list_view.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
xvfb_start "$program" "$sim_bin"
xvfb_wait_bar
# The CD button, first of the toolbar's function buttons.
xdotool mousemove 249 48 click 1
xvfb_wait_window "Sub Window"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the source window is not mapped"; ok=0; }
x=$(get 'Absolute upper-left X') y=$(get 'Absolute upper-left Y') single=$(get 'Width')
echo "source window at $x,$y, $single wide"
# The pane's F tab (the music files), then the MUSIC LIBRARY button, the
# last of the file panel's buttons at the window's right edge.
xdotool mousemove $((x + 10)) $((y + 195)) click 1
wait_until "MUSIC LIBRARY button" screen_shows '"t":"MUSIC LIBRARY' || ok=0
xdotool mousemove $((x + single - 40)) $((y + 364)) click 1
width=""
doubled() {
  [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null)
  width=$(get 'Width')
  [ "$width" = $((2 * single)) ]
}
wait_until "window of double width" doubled
echo "split: $width wide"
[ "$width" = $((2 * single)) ] || { echo "the window did not double its width"; tail -20 "$work/app.err"; ok=0; }
mkdir -p "$out"
import -window root -crop "$((2 * single + 40))x460+0+0" "$out/pcm_list_view_xvfb.png" &&
  echo "screenshot: $out/pcm_list_view_xvfb.png"
xvfb_finish
[ "$ok" = 1 ]
