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
. "$(dirname "$0")/../common/xvfb_program.sh"
profile_src="$(cd "$(dirname "$0")/../.." && pwd)/sim/profiles/k704vt.txt"

# One run of the program on the stereo with `function` as its current
# source; the screenshot goes to main_frame_xvfb_<function>.png.
run_once() {
  local function=$1
  sed "s/^function .*/function $function/" "$profile_src" > "$work/$function.txt"
  # What the run before wrote must not pass for this run's answers.
  rm -f "$work/sim.out" "$work/app.err"
  "$sim_bin" --config "$work/$function.txt" > "$work/sim.out" 2>/dev/null &
  local sim=$!
  wait_until "terminal from stereo-sim" test -s "$work/sim.out" || ok=0
  export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
  rm -rf "$work/home"
  # The program's own clock: the stereo runs in real time (see
  # common/xvfb_program.sh).
  TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 \
    "$program" --port 1 2> "$work/app.err" &
  local app=$!
  wait_until "connection to the stereo" grep -q "started:" "$work/app.err" || { cat "$work/app.err"; ok=0; }
  local id info screen
  screen=$(xwininfo -root | awk '/Width:/ {print $2}')
  # The frame maps, then docks; on a busy machine that can take a while.
  docked() {
    id=$(xwininfo -root -tree | grep '"tavrel_k704vt": ("tavrel_k704vt"' | head -1 | awk '{print $1}')
    [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null) && [ "$(get 'Map State')" = "IsViewable" ] &&
      [ "$(get 'Absolute upper-left X')" = "0" ] && [ "$(get 'Absolute upper-left Y')" = "0" ] &&
      [ "$(get 'Width')" = "$screen" ] && [ "$(get 'Height')" = "30" ]
  }
  wait_until "docked frame" docked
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
