#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program against the
# simulated stereo (a K704VT system on a pseudo-terminal given as COM1).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
bin="$top/build"
profile="${TAVREL_SIM_PROFILE:-k704vt}"
export TAVREL_HOME="${TAVREL_HOME:-$HOME/.local/share/tavrel-sim}"
mkdir -p "$TAVREL_HOME"

sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true; }
trap cleanup EXIT

if [ -x "$bin/sim/stereo-sim" ]; then
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$bin/sim/stereo-sim" --profile "$profile" >"$fifo" &
  sim_pid=$!
  read -r line <"$fifo"
  rm -f "$fifo"
  export TAVREL_COM1="${line##* }"
  echo "stereo-sim ($profile) on $TAVREL_COM1"
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running under Xvfb."
  run=(xvfb-run -a -s "-screen 0 1280x800x24")
else
  run=()
fi

if [ -x "$bin/app/tavrel_k704vt" ]; then
  "${run[@]}" "$bin/app/tavrel_k704vt" --port 1 "$@"
elif [ -n "$sim_pid" ]; then
  echo "The program is not built yet; the simulated stereo runs until Ctrl+C."
  wait "$sim_pid"
else
  echo "Nothing to run yet."
fi
