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
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
mkdir -p "$work/home/data"
# A whole preset file: the station, then the nineteen empty places.
{
  printf 'Stname\t\t=\tSilent Harbour\r\nURL\t\t=\thttp://127.0.0.1:%s/live\r\nLink \t\t= \t-1\r\n\r\n' \
    "$(cat "$work/port")"
  for _ in $(seq 2 20); do printf 'Link \t\t= \t-1\r\n\r\n'; done
} > "$work/home/data/WebRadio_Preset.INF"

xvfb_start "$program" "$sim_bin"
xdotool mousemove 362 48 click 1
xvfb_wait_window "Sub Window"
[ "$(get 'Map State')" = "IsViewable" ] || { echo "the source window is not mapped"; ok=0; }
# The function box: PC LIBRARY; the disc box: WEB RADIO, second entry.
xdotool mousemove 107 15 click 1; sleep 1
xdotool mousemove 160 135 click 1; sleep 3
xdotool mousemove 350 15 click 1; sleep 1
xdotool mousemove 220 58 click 1; sleep 3
# The first station's title in the window at its stored place (20, 68).
xdotool mousemove 260 160 click --repeat 2 --delay 80 1
popup=""
for _ in $(seq 1 50); do
  popup=$(xwininfo -root -tree | grep '"Connect Dialog"' | head -1)
  [ -n "$popup" ] && break
  sleep 0.1
done
echo "status popup: ${popup:-none}"
[ -n "$popup" ] || { echo "no status popup while connecting"; xwininfo -root -tree | grep tavrel; ok=0; }
sleep 1
mkdir -p "$out"
import -window root -crop "720x560+0+0" "$out/web_radio_connecting_xvfb.png" && echo "screenshot: $out/web_radio_connecting_xvfb.png"

kill "$silent" 2>/dev/null
xvfb_finish
[ "$ok" = 1 ]
