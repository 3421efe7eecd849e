#!/usr/bin/env bash
# Installs what is missing, builds, and runs the program against the
# simulated stereo (a K704VT system on a pseudo-terminal given as COM1).
#
#   scripts/run.sh                      the simulated stereo
#   scripts/run.sh --serial /dev/ttyUSB0  a real stereo on that serial port
#   TAVREL_SERIAL=/dev/ttyS0 scripts/run.sh   the same through the environment
#   scripts/run.sh --pccd               a system headed by its MD deck, which
#                                       offers the PC CD, and an emulated CD-ROM
#                                       drive with a generated audio CD (CD-TEXT):
#                                       PCCD on the bar plays it
# Other arguments go to the program (e.g. --nosplash).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
serial="${TAVREL_SERIAL:-}"
pccd=0
args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --serial) serial="${2:?--serial needs a device path}"; shift 2 ;;
    --pccd) pccd=1; shift ;;
    *) args+=("$1"); shift ;;
  esac
done

# The program's windows need a desktop to be seen on: without one it would
# run where nobody sees it and could only be ended from another terminal.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: neither DISPLAY nor WAYLAND_DISPLAY is set, so nobody would see the program's windows." >&2
  echo "Start it from a desktop session, or set DISPLAY to an X display (e.g. DISPLAY=:0)." >&2
  exit 2
fi

"$top/scripts/deps.sh"
"$top/scripts/build.sh"
bin="$top/build"
profile="${TAVREL_SIM_PROFILE:-k704vt}"
export TAVREL_HOME="${TAVREL_HOME:-$HOME/.local/share/tavrel-sim}"
mkdir -p "$TAVREL_HOME"

sim_pid=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "${cddb_pid:-}" ] && kill "$cddb_pid" 2>/dev/null || true
}
trap cleanup EXIT

# Starts a helper program in the background and reads the first line it
# prints (where it listens): started_pid, started_line.
start_helper() {
  local fifo
  fifo=$(mktemp -u)
  mkfifo "$fifo"
  "$@" >"$fifo" &
  started_pid=$!
  read -r started_line <"$fifo"
  rm -f "$fifo"
}

if [ "$pccd" = 1 ]; then
  # stereo-sim serves the system on its pseudo-terminal and the drive on a
  # socket.
  cd_socket="$TAVREL_HOME/cd-drive.sock"
  rm -f "$cd_socket"
  start_helper "$bin/sim/stereo-sim" --config "$top/sim/profiles/pc-cd.txt" --cd-drive "$cd_socket"
  sim_pid=$started_pid
  export TAVREL_COM1="${started_line##* }"
  for _ in $(seq 1 50); do [ -S "$cd_socket" ] && break; sleep 0.1; done
  export TAVREL_CD_DRIVE="$cd_socket"
  echo "stereo-sim (pc-cd) on $TAVREL_COM1, an emulated CD-ROM drive on $TAVREL_CD_DRIVE"
  # Without a sound server the drive could not play: it then plays silently.
  if [ -z "${PULSE_SERVER:-}" ] && [ ! -S "${XDG_RUNTIME_DIR:-/nonexistent}/pulse/native" ]; then
    export TAVREL_SILENT_AUDIO=1
    echo "No sound server: the PC CD plays without sound."
  fi
elif [ -n "$serial" ]; then
  export TAVREL_COM1="$serial"
  echo "The stereo on $TAVREL_COM1"
elif [ -x "$bin/sim/stereo-sim" ]; then
  start_helper "$bin/sim/stereo-sim" --profile "$profile"
  sim_pid=$started_pid
  export TAVREL_COM1="${started_line##* }"
  echo "stereo-sim ($profile) on $TAVREL_COM1"
fi

# CD information comes from the loopback CDDB responder, unless the
# environment names a server already.
cddb_pid=""
if [ -z "${TAVREL_CDDB_SERVER:-}" ] && [ -x "$bin/sim/cddb-sim" ]; then
  start_helper "$bin/sim/cddb-sim" --table "$top/sim/cddb/table.txt"
  cddb_pid=$started_pid
  read -r _ _ TAVREL_CDDB_SERVER TAVREL_CDDB_SUBMIT <<<"$started_line"
  export TAVREL_CDDB_SERVER TAVREL_CDDB_SUBMIT
  echo "cddb-sim on $TAVREL_CDDB_SERVER"
fi

if [ -n "${WAYLAND_DISPLAY:-}" ] && [ -n "${DISPLAY:-}" ]; then
  # The bar docks and drags on X11; under Wayland it runs through XWayland.
  export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-xcb}"
  run=()
else
  run=()
fi

if [ -x "$bin/program/tavrel_k704vt" ]; then
  "${run[@]}" "$bin/program/tavrel_k704vt" --port 1 "${args[@]}"
elif [ -n "$sim_pid" ]; then
  echo "The program is not built yet; the simulated stereo runs until Ctrl+C."
  wait "$sim_pid"
else
  echo "Nothing to run yet."
fi
