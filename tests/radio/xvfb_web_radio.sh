#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): the real program with one web-radio
# station whose address takes the connection and never answers. The TUNER
# button opens the source window, the bar's function menu chooses PC
# LIBRARY and the disc box's menu WEB RADIO; a double click on the
# station's row starts it, and while the address check waits the status
# popup shows "Connecting..." and the row its playing mark: a screenshot.
# The check gives up by itself and the program ends cleanly.
#   xvfb_web_radio.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"

# The silent address: a loopback port that accepts and never answers.
python3 - "$work/port" <<'PY' &
import socket, sys
s = socket.socket()
s.bind(("127.0.0.1", 0))
s.listen(8)
with open(sys.argv[1], "w") as f:
    f.write(str(s.getsockname()[1]))
held = []
while True:
    held.append(s.accept()[0])
PY
silent=$!
wait_until "port of the silent address" test -s "$work/port" || ok=0
mkdir -p "$work/home/data"
# A whole preset file: the station, then the nineteen empty places.
{
  printf 'Stname\t\t=\tSilent Harbour\r\nURL\t\t=\thttp://127.0.0.1:%s/live\r\nLink \t\t= \t-1\r\n\r\n' \
    "$(cat "$work/port")"
  for _ in $(seq 2 20); do printf 'Link \t\t= \t-1\r\n\r\n'; done
} > "$work/home/data/WebRadio_Preset.INF"

xvfb_start "$program" "$sim_bin"
xvfb_wait_bar
xdotool mousemove 362 48 click 1
xvfb_wait_window "Sub Window"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the source window is not mapped"; ok=0; }
menu_open() { screen_shows '"kind":"menu"'; }
menu_closed_showing() { ! menu_open && screen_shows "$1"; }
# The function box: PC LIBRARY; the disc box: WEB RADIO, second entry.
xdotool mousemove 107 15 click 1
wait_until "function menu" screen_shows '"t":"PC LIBRARY"' || ok=0
xdotool mousemove 160 135 click 1
wait_until "PC library's disc box" menu_closed_showing '"t":"MUSIC LIBRARY"' || ok=0
xdotool mousemove 350 15 click 1
wait_until "disc menu" menu_open || ok=0
xdotool mousemove 220 58 click 1
wait_until "web-radio station" menu_closed_showing '"t":"Silent Harbour"' || ok=0
# The first station's title in the window at its stored place (20, 68).
xdotool mousemove 260 160 click --repeat 2 --delay 80 1
popup=""
connect_dialog() { popup=$(xwininfo -root -tree | grep '"Connect Dialog"' | head -1); [ -n "$popup" ]; }
wait_until "status popup while connecting" connect_dialog || { xwininfo -root -tree | grep tavrel; ok=0; }
echo "status popup: ${popup:-none}"
wait_until "\"Connecting...\" on the popup" screen_shows '"t":"Connecting..."' || ok=0
mkdir -p "$out"
import -window root -crop "720x560+0+0" "$out/web_radio_connecting_xvfb.png" && echo "screenshot: $out/web_radio_connecting_xvfb.png"

kill "$silent" 2>/dev/null
xvfb_finish
[ "$ok" = 1 ]
