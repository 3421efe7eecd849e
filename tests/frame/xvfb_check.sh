#!/usr/bin/env bash
# Under Xvfb (run through xvfb-run): starts the simulated stereo and the
# program with the CD, the MD and the tuner as its source, checks each time
# that the main frame maps docked at the top of the work
# area across its whole width, writes a screenshot, and ends the program.
#   xvfb_check.sh PROGRAM STEREO_SIM OUT_DIR
set -u
# The program draws on the Xvfb display whatever platform the caller's
# environment names (ctest's names the offscreen one for the window tests).
export QT_QPA_PLATFORM=xcb
program=$1 sim_bin=$2 out=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
profile_src="$(cd "$(dirname "$0")/../.." && pwd)/sim/profiles/k704vt.txt"
ok=1

# One run of the program on the stereo with `function` as its current
# source; the screenshot goes to main_frame_xvfb_<function>.png.
run_once() {
  local function=$1
  sed "s/^function .*/function $function/" "$profile_src" > "$work/$function.txt"
  "$sim_bin" --config "$work/$function.txt" > "$work/sim.out" 2>/dev/null &
  local sim=$!
  for _ in $(seq 1 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
  rm -rf "$work/home"
  TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 TAVREL_CLOCK_SPEED=4 \
    "$program" --port 1 2> "$work/app.err" &
  local app=$!
  for _ in $(seq 1 600); do grep -q "started:" "$work/app.err" && break; sleep 0.1; done
  grep -q "started:" "$work/app.err" || { echo "the program did not connect"; cat "$work/app.err"; ok=0; }
  local id info screen
  screen=$(xwininfo -root | awk '/Width:/ {print $2}')
  get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }
  # The frame maps, then docks; on a busy machine that can take a while.
  for _ in $(seq 1 150); do
    id=$(xwininfo -root -tree | grep '"tavrel_k704vt": ("tavrel_k704vt"' | head -1 | awk '{print $1}')
    info=$(xwininfo -id "$id" 2>/dev/null)
    [ "$(get 'Map State')" = "IsViewable" ] && [ "$(get 'Absolute upper-left X')" = "0" ] &&
      [ "$(get 'Absolute upper-left Y')" = "0" ] && [ "$(get 'Width')" = "$screen" ] &&
      [ "$(get 'Height')" = "30" ] && break
    sleep 0.1
  done
  echo "$function: $(echo "$info" | grep -E "Absolute|Width|Height|Map State" | tr -s ' \n' ' ')"
  [ "$(get 'Map State')" = "IsViewable" ] || { echo "the main frame is not mapped"; ok=0; }
  [ "$(get 'Absolute upper-left X')" = "0" ] && [ "$(get 'Absolute upper-left Y')" = "0" ] ||
    { echo "the main frame is not at the top left"; ok=0; }
  [ "$(get 'Width')" = "$screen" ] && [ "$(get 'Height')" = "30" ] || { echo "the main frame is not docked"; ok=0; }
  mkdir -p "$out"
  import -window root -crop "${screen}x60+0+0" "$out/main_frame_xvfb_$function.png" &&
    echo "screenshot: $out/main_frame_xvfb_$function.png"
  kill -TERM "$app"
  wait "$app" || { echo "the program did not end cleanly"; ok=0; }
  kill "$sim" 2>/dev/null
  wait "$sim" 2>/dev/null
}

for function in cd md tuner; do run_once "$function"; done
[ "$ok" = 1 ]
