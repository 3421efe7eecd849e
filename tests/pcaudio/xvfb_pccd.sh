#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): the real program with no stereo on its
# port and an emulated CD-ROM drive (stereo-sim serves only the drive, with
# a generated CD with CD-TEXT). Nothing answers, the boxes are answered with
# Ignore, and the program runs without equipment: its window shows the
# files; the U tab turns to the PC CD, whose tracks carry the CD-TEXT
# titles; PLAY plays the first track, its row is marked and the reports of
# its time come. Writes screenshots and ends the program.
#   xvfb_pccd.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
mkdir -p "$out" "$work/home"

"$sim_bin" --cd-drive "$work/cd.sock" > "$work/sim.out" 2>/dev/null &
sim=$!
wait_until "CD-ROM drive served" test -S "$work/cd.sock" || ok=0
TAVREL_HOME="$work/home" TAVREL_COM1="$work/no-stereo" TAVREL_CD_DRIVE="$work/cd.sock" TAVREL_SILENT_AUDIO=1 \
  TAVREL_TRACE=1 TAVREL_BOX_ANSWER=5 TAVREL_SCREEN_TEXT="$work/screen.json" "$program" --port 1 --nosplash \
  2> "$work/app.err" &
app=$!
wait_until "start-up" grep -q "started:" "$work/app.err" || ok=0
grep -q "started: model No Connected" "$work/app.err" || { echo "the program did not start without equipment"; ok=0; }
grep -q "message box: Equipment does not respond" "$work/app.err" || { echo "nobody asked about the equipment"; ok=0; }
if grep -q "message box: Could not find a CD-ROM drive" "$work/app.err"; then echo "the drive was not found"; ok=0; fi

xvfb_wait_window "Tavrel"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the window is not mapped"; ok=0; }
x=$(get 'Absolute upper-left X') y=$(get 'Absolute upper-left Y')
echo "window at $x,$y"
pixel() { import -window root -crop "1x1+$1+$2" txt:- 2>/dev/null | tail -1 | awk '{print $3}'; }
shot() { import -window root -crop "400x400+$((x - 10))+$((y - 10))" "$out/$1" && echo "screenshot: $out/$1"; }

# The U tab: the device tree, where the PC CD is the one unit.
xdotool mousemove $((x + 10)) $((y + 127)) click 1
wait_until "PC CD's tracks with their CD-TEXT titles" screen_shows '"t":"Tone 1"' || ok=0
shot pccd_stopped_xvfb.png
# The first row's place, from where its title is drawn (the rows are 16
# pixels high; the title's text box starts inside its cell).
first=$(grep -o '"t":"Tone 1","x":[0-9]*,"y":[0-9]*' "$work/screen.json" | head -1)
title_x=$(sed 's/.*"x":\([0-9]*\).*/\1/' <<< "$first") title_y=$(sed 's/.*"y":\([0-9]*\).*/\1/' <<< "$first")
cell_x=$((title_x - 3)) row1_y=$((title_y + 7)) row2_y=$((title_y + 23))
echo "first row's title at $title_x,$title_y"
row=$(pixel $cell_x $row1_y)
# PLAY on the window's transport strip.
xdotool mousemove $((x + 97)) $((y + 13)) click 1
elapsed_reports() { [ "$(grep -c 'route 3851' "$work/app.err")" -ge 20 ]; }
wait_until "20 reports of the elapsed time" elapsed_reports || ok=0
grep -q "route 3800" "$work/app.err" || { echo "playback did not start"; ok=0; }
grep -q "route 3850" "$work/app.err" || { echo "no current track was reported"; ok=0; }
# Marked: the first row no longer looks like the second (16 pixels lower).
marked() {
  playing=$(pixel $cell_x $row1_y) second=$(pixel $cell_x $row2_y)
  [ "$playing" != "$second" ]
}
wait_until "playing mark on the first row" marked || ok=0
echo "first row: $row stopped, $playing playing; second row: $second"
[ "$row" != "$playing" ] && [ "$playing" != "$second" ] || { echo "the playing row is not marked"; ok=0; }
shot pccd_playing_xvfb.png
[ "$ok" = 1 ] || tail -20 "$work/app.err"
xvfb_finish
[ "$ok" = 1 ]
