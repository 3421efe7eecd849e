#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): the real program against stereo-sim's
# system that offers the PC CD (an MD deck heading it) and the emulated
# CD-ROM drive with its generated CD-TEXT disc. The bar's PCCD button
# chooses the source, the bar's PLAY plays it, and the bar's elapsed time
# runs; the option dialog's PC CD page names the drive. Writes screenshots
# of the bar and of the page, and ends the program.
#   xvfb_pccd_bar.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
mkdir -p "$out"
export XVFB_PROFILE=pc-cd XVFB_SIM_ARGS="--cd-drive $work/cd.sock"
export TAVREL_CD_DRIVE="$work/cd.sock" TAVREL_SILENT_AUDIO=1
xvfb_start "$program" "$sim_bin"
xvfb_wait_bar
grep -q "started: model HXR-K704VT" "$work/app.err" || { echo "the program did not connect to the system"; ok=0; }
if grep -q "message box: Could not find a CD-ROM drive" "$work/app.err"; then echo "the drive was not found"; ok=0; fi

crop() { import -window root -crop "$1" txt:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# The bar docked at the top: its function buttons MD, PCCD, File Media...
# and, on the upper line, the source box, the track box and the time box
# before the transport buttons.
source_box="90x18+62+6" track_box="380x18+548+6" time_box="52x18+938+6"
before_source=$(crop "$source_box") before_track=$(crop "$track_box")
changed() { [ "$(crop "$1")" != "$2" ]; }
xdotool mousemove 420 48 click 1
wait_until "change of the bar's source box to PC-CD" changed "$source_box" "$before_source" || ok=0
# The disc read: its CD-TEXT title on the bar.
wait_until "PC CD's disc title" screen_shows '"t":"Tone Disc"' || ok=0
# PLAY on the bar.
xdotool mousemove 1004 15 click 1
elapsed_reports() { [ "$(grep -c 'route 3851' "$work/app.err")" -ge 3 ]; }
wait_until "elapsed time reported" elapsed_reports || ok=0
grep -q "route 3800" "$work/app.err" || { echo "playback did not start"; ok=0; }
changed "$track_box" "$before_track" || { echo "the bar shows no track"; ok=0; }
first=$(crop "$time_box")
wait_until "time running on the bar" changed "$time_box" "$first" || ok=0
import -window root -crop "1280x68+0+0" "$out/pccd_bar_xvfb.png" && echo "screenshot: $out/pccd_bar_xvfb.png"

# Option, then its PC CD page.
xdotool mousemove 1185 48 click 1
dialog=""
option_dialog() { dialog=$(xwininfo -root -tree | awk '/ 455x344\+/ {print $1; exit}'); [ -n "$dialog" ]; }
wait_until "option dialog" option_dialog || ok=0
if [ -n "$dialog" ]; then
  info=$(xwininfo -id "$dialog")
  x=$(get 'Absolute upper-left X') y=$(get 'Absolute upper-left Y')
  xdotool mousemove $((x + 325)) $((y + 56)) click 1
  wait_until "PC CD page naming the drive" screen_shows '"t":"CD-ROM(' || ok=0
  import -window root -crop "455x344+$x+$y" "$out/pccd_option_page_xvfb.png" && echo "screenshot: $out/pccd_option_page_xvfb.png"
  # Cancel.
  xdotool mousemove $((x + 384)) $((y + 313)) click 1
  option_closed() { ! xwininfo -root -tree | grep -q " 455x344+"; }
  wait_until "closing of the option dialog" option_closed || ok=0
fi
[ "$ok" = 1 ] || tail -20 "$work/app.err"
xvfb_finish
[ "$ok" = 1 ]
