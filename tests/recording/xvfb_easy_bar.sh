#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program with easy mode chosen, checks that the easy bar maps at its
# default place and size with its corners cut round (the screen's corner
# pixel shows through), writes a screenshot and ends the program.
#   xvfb_easy_bar.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
export XVFB_MAINBAR_VALUES='"EasyMode"=dword:00000001'
. "$(dirname "$0")/../common/xvfb_program.sh"
xvfb_start "$program" "$sim_bin"
easy_bar() {
  id=$(xwininfo -root -tree | grep -E '655x255\+' | head -1 | awk '{print $1}')
  [ -n "$id" ] && info=$(xwininfo -id "$id") && [ "$(get 'Map State')" = "IsViewable" ]
}
id=""
wait_until "655 x 255 window, viewable" easy_bar || { xwininfo -root -tree | head -30; ok=0; }
if [ -n "$id" ]; then
  echo "easy bar: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
  [ "$(get 'Map State')" = "IsViewable" ] || { echo "the easy bar is not mapped"; ok=0; }
  x=$(get 'Absolute upper-left X') y=$(get 'Absolute upper-left Y')
  mkdir -p "$out"
  # The top-left corner pixel lies outside the 15 x 15 rounded region: the
  # screen behind shows there as it does right of the bar, once the bar is
  # drawn.
  pixel() { convert "$out/easy_bar_xvfb.png" -format "%[pixel:p{$1,$2}]" info:; }
  drawn() {
    import -window root -crop "700x300+0+0" "$out/easy_bar_xvfb.png" &&
      corner=$(pixel "$x" "$y") outside=$(pixel $((x + 660)) $((y + 5))) inside=$(pixel $((x + 20)) $((y + 20))) &&
      [ "$inside" != "$outside" ]
  }
  wait_until "easy bar drawn" drawn || ok=0
  echo "screenshot: $out/easy_bar_xvfb.png"
  echo "corner $corner, outside $outside, inside $inside"
  [ "$corner" = "$outside" ] && [ "$corner" != "$inside" ] || { echo "the corner is not cut round"; ok=0; }
fi
xvfb_finish
[ "$ok" = 1 ]
