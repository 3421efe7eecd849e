# Sourced by the Xvfb checks that press a button of the real program's bar:
# starts the simulated stereo and the program (toolbar shown), waits for a
# window by its title and reads its geometry, and ends both.
#   xvfb_start PROGRAM STEREO_SIM     sets $work, $sim, $app; ok=0 on failure
#                                     (XVFB_MAINBAR_VALUES: more bar values;
#                                     XVFB_PROFILE: another sim/profiles name;
#                                     XVFB_SIM_ARGS: more stereo-sim options)
#   xvfb_wait_window TITLE            sets $id and $info once it is viewable
#   get KEY                           a value of $info ("Width", "Map State")
#   xvfb_finish                       ends the program and the stereo
ok=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

xvfb_start() {
  local program=$1 sim_bin=$2
  local profile
  profile="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/sim/profiles/${XVFB_PROFILE:-k704vt}.txt"
  # shellcheck disable=SC2086  # the options split into words
  "$sim_bin" --config "$profile" ${XVFB_SIM_ARGS:-} > "$work/sim.out" 2>/dev/null &
  sim=$!
  for _ in $(seq 1 100); do [ -s "$work/sim.out" ] && break; sleep 0.1; done
  export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
  # The bar with its toolbar of function buttons.
  mkdir -p "$work/home"
  printf '[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n"ToolBar"=dword:00000001\n' \
    > "$work/home/profile"
  # A caller may add values of the same section (XVFB_MAINBAR_VALUES, lines
  # of "name"=dword:hex).
  [ -n "${XVFB_MAINBAR_VALUES:-}" ] && printf '%s\n' "$XVFB_MAINBAR_VALUES" >> "$work/home/profile"
  TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 TAVREL_CLOCK_SPEED=4 \
    "$program" --port 1 2> "$work/app.err" &
  app=$!
  for _ in $(seq 1 600); do grep -q "started:" "$work/app.err" && break; sleep 0.1; done
  grep -q "started:" "$work/app.err" || { echo "the program did not connect"; tail -20 "$work/app.err"; ok=0; }
  sleep 1
}

get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }

xvfb_wait_window() {
  id="" info=""
  for _ in $(seq 1 100); do
    id=$(xwininfo -root -tree | grep "\"$1\"" | head -1 | awk '{print $1}')
    [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null)
    [ "$(get 'Map State')" = "IsViewable" ] && break
    sleep 0.1
  done
}

xvfb_finish() {
  kill -TERM "$app"
  wait "$app" || { echo "the program did not end cleanly:"; tail -40 "$work/app.err"; ok=0; }
  kill "$sim" 2>/dev/null
  wait "$sim" 2>/dev/null
}
