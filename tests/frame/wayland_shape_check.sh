#!/usr/bin/env bash
# On a pure Wayland session (a headless compositor, no X server): starts the
# simulated stereo and the program with the easy bar (a round-cornered
# shaped window), takes a screenshot of the compositor's output, and checks
# that the desktop shows through the bar's cut corners while the bar's edges
# next to them are opaque; writes the screenshot and ends the program.
#   wayland_shape_check.sh PROGRAM STEREO_SIM OUT_DIR
set -u
program=$1 sim_bin=$2 out=$3
. "$(dirname "$0")/../common/xvfb_program.sh"
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"
socket="tavrel-$$"
# A plain desktop of one colour, no panel, never idle.
desktop='#20A040'
printf '[core]\nidle-time=0\n[shell]\nbackground-color=0xff20a040\npanel-position=none\n' > "$work/weston.ini"
weston --backend=headless-backend.so --use-pixman --width=1024 --height=768 --socket="$socket" --debug \
  --config="$work/weston.ini" > "$work/weston.log" 2>&1 &
compositor=$!
wait_until "compositor's socket" test -S "$XDG_RUNTIME_DIR/$socket" || { cat "$work/weston.log"; exit 1; }

profile="$(cd "$(dirname "$0")/../.." && pwd)/sim/profiles/k704vt.txt"
"$sim_bin" --config "$profile" > "$work/sim.out" 2>/dev/null &
sim=$!
wait_until "terminal from stereo-sim" test -s "$work/sim.out" || ok=0
mkdir -p "$work/home"
printf '[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\mainBar]\n"EasyMode"=dword:00000001\n' > "$work/home/profile"
# The program's own clock: the stereo runs in real time (see
# common/xvfb_program.sh).
env -u DISPLAY WAYLAND_DISPLAY="$socket" QT_QPA_PLATFORM=wayland TAVREL_HOME="$work/home" TAVREL_TRACE=1 \
  TAVREL_BOX_ANSWER=1 TAVREL_COM1="$(head -1 "$work/sim.out" | awk '{print $NF}')" \
  "$program" --port 1 2> "$work/app.err" &
app=$!
wait_until "connection to the stereo" grep -q "started:" "$work/app.err" || { tail -20 "$work/app.err"; ok=0; }

# The bar is wherever the compositor put it: the box of what is not desktop.
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
box=""
bar_shown() {
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && WAYLAND_DISPLAY="$socket" weston-screenshooter)
  shot=$(ls "$work"/wayland-screenshot-*.png 2>/dev/null | head -1)
  [ -n "$shot" ] || return 1
  box=$(convert "$shot" -bordercolor "$desktop" -border 1 -trim -format '%w %h %X %Y' info: 2>/dev/null)
  read -r w h x y <<< "$box"
  [ "${w:-0}" -gt 100 ] && [ "${h:-0}" -gt 100 ] && [ "$(pixel $((x - 1 + w / 2)) $((y - 1 + h / 2)))" != "${desktop#\#}" ]
}
if ! wait_until "window on the desktop" bar_shown; then
  ok=0
else
  left=$((x - 1)) top=$((y - 1)) right=$((x - 2 + w)) bottom=$((y - 2 + h))
  echo "bar: ${w}x${h} at $left,$top"
  d=${desktop#\#}
  for corner in "$left $top" "$right $top" "$left $bottom" "$right $bottom"; do
    read -r cx cy <<< "$corner"
    [ "$(pixel "$cx" "$cy")" = "$d" ] || { echo "corner $cx,$cy is not see-through: $(pixel "$cx" "$cy")"; ok=0; }
  done
  # Along the edges, a step in from the corners, the bar is opaque.
  for edge in "$((left + 10)) $top" "$left $((top + 10))" "$((right - 10)) $bottom" "$right $((bottom - 10))"; do
    read -r ex ey <<< "$edge"
    [ "$(pixel "$ex" "$ey")" != "$d" ] || { echo "edge $ex,$ey shows the desktop"; ok=0; }
  done
  mkdir -p "$out"
  convert "$shot" -crop "$((w + 18))x$((h + 18))+$((left > 8 ? left - 8 : 0))+$((top > 8 ? top - 8 : 0))" \
    +repage "$out/easy_bar_wayland.png" && echo "screenshot: $out/easy_bar_wayland.png"
fi

kill -TERM "$app"
wait "$app" || { echo "the program did not end cleanly:"; tail -40 "$work/app.err"; ok=0; }
kill "$sim" "$compositor" 2>/dev/null
wait "$sim" "$compositor" 2>/dev/null
[ "$ok" = 1 ]
