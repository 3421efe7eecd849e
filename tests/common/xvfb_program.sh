# Sourced by the Xvfb checks that press a button of the real program's bar:
# starts the simulated stereo and the program (toolbar shown), waits for
# conditions and for a window by its title and reads its geometry, and ends
# both.
#   xvfb_start PROGRAM STEREO_SIM     sets $work, $sim, $app; ok=0 on failure
#                                     (XVFB_MAINBAR_VALUES: more bar values;
#                                     XVFB_PROFILE: another sim/profiles name;
#                                     XVFB_SIM_ARGS: more stereo-sim options)
#   xvfb_wait_bar                     waits until the bar is docked with its
#                                     tool bar and shows its buttons
#   wait_until WHAT COMMAND...        runs COMMAND until it succeeds; says
#                                     "no WHAT within N s" and fails when the
#                                     patience runs out
#   screen_shows TEXT                 the program's screen file
#                                     ($work/screen.json, TAVREL_SCREEN_TEXT)
#                                     holds TEXT ('"t":"CD"')
#   xvfb_wait_window TITLE            sets $id and $info once it is viewable
#   get KEY                           a value of $info ("Width", "Map State")
#   xvfb_finish                       ends the program and the stereo
ok=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# How long a condition may take: the checks run beside many other tests on
# a busy machine, so it is generous, and only ever reached when something
# is wrong.
patience=${TAVREL_XVFB_PATIENCE:-60}

wait_until() {
  local what=$1
  shift
  local end=$((SECONDS + patience))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || { echo "no $what within $patience s"; return 1; }
    sleep 0.1
  done
}

screen_shows() { grep -qF -- "$1" "$work/screen.json" 2>/dev/null; }

xvfb_start() {
  local program=$1 sim_bin=$2
  local profile
  profile="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/sim/profiles/${XVFB_PROFILE:-k704vt}.txt"
  # shellcheck disable=SC2086  # the options split into words
  "$sim_bin" --config "$profile" ${XVFB_SIM_ARGS:-} > "$work/sim.out" 2>/dev/null &
  sim=$!
  wait_until "terminal from stereo-sim" test -s "$work/sim.out" || ok=0
  export TAVREL_COM1=$(head -1 "$work/sim.out" | awk '{print $NF}')
  # The bar with its toolbar of function buttons.
  mkdir -p "$work/home"
  printf '[HKCU\\Software\\Zelmora Corporation\\Tavrel\\K704VT\\MainBar]\n"ToolBar"=dword:00000001\n' \
    > "$work/home/profile"
  # A caller may add values of the same section (XVFB_MAINBAR_VALUES, lines
  # of "name"=dword:hex).
  [ -n "${XVFB_MAINBAR_VALUES:-}" ] && printf '%s\n' "$XVFB_MAINBAR_VALUES" >> "$work/home/profile"
  # The program's clock runs at its own pace: the stereo runs in real time,
  # and the connection's waits for its answers are the stereo's to meet,
  # also when a busy machine runs it late.
  TAVREL_HOME="$work/home" TAVREL_TRACE=1 TAVREL_BOX_ANSWER=1 \
    TAVREL_SCREEN_TEXT="$work/screen.json" "$program" --port 1 2> "$work/app.err" &
  app=$!
  wait_until "connection to the stereo" grep -q "started:" "$work/app.err" || { tail -20 "$work/app.err"; ok=0; }
}

# The frame docked at the top left with the tool bar's height, and the bar
# showing the tool bar's buttons (the Option button's tool tip).
bar_docked() {
  info=$(xwininfo -root -tree | grep '"tavrel_k704vt": ("tavrel_k704vt"' | head -1 | awk '{print $1}' |
    xargs -r xwininfo -id 2>/dev/null)
  [ "$(get 'Map State')" = "IsViewable" ] && [ "$(get 'Absolute upper-left X')" = "0" ] &&
    [ "$(get 'Absolute upper-left Y')" = "0" ] && [ "$(get 'Height')" = "68" ] && screen_shows '"t":"Option dialog box'
}
xvfb_wait_bar() { wait_until "docked bar with its tool bar" bar_docked || ok=0; }

get() { echo "$info" | awk -v k="$1" -F: '$1 ~ k {gsub(/ /, "", $2); print $2}'; }

window_viewable() {
  id=$(xwininfo -root -tree | grep "\"$1\"" | head -1 | awk '{print $1}')
  info=""
  [ -n "$id" ] && info=$(xwininfo -id "$id" 2>/dev/null)
  [ "$(get 'Map State')" = "IsViewable" ]
}
xvfb_wait_window() {
  id="" info=""
  wait_until "window \"$1\" on the screen" window_viewable "$1"
}

xvfb_finish() {
  kill -TERM "$app"
  wait "$app" || { echo "the program did not end cleanly:"; tail -40 "$work/app.err"; ok=0; }
  kill "$sim" 2>/dev/null
  wait "$sim" 2>/dev/null
}
