#!/usr/bin/env bash
# A private sound server (PulseAudio with a null sink) for machines that
# have no sound output: CI, Xvfb journeys, a container. The program's
# players then play through the real output path into a sink that drops
# the samples, so their clocks advance as they do on a desktop.
#
#   scripts/sound-server.sh start DIR   starts a server whose socket and
#                                       state live in DIR (made private);
#                                       prints PULSE_SERVER=unix:DIR/native
#   scripts/sound-server.sh stop DIR    ends the server started in DIR
#   scripts/sound-server.sh run CMD...  runs CMD with PULSE_SERVER set to a
#                                       server of its own, then ends it and
#                                       exits with CMD's status
#
# Only this server's own process is ever ended (by the id it wrote).
set -euo pipefail

usage() {
  sed -n '2,14p' "$0" >&2
  exit 2
}

start() {
  local dir=$1
  command -v pulseaudio >/dev/null || { echo "pulseaudio is not installed (scripts/packages.txt)" >&2; return 1; }
  mkdir -p "$dir"
  chmod 700 "$dir"
  dir=$(cd "$dir" && pwd)
  rm -f "$dir/native" "$dir/pid"
  # Its own home and runtime folder: nothing of a user's desktop session
  # is read or touched, and no session bus is needed.
  HOME="$dir" XDG_RUNTIME_DIR="$dir" XDG_CONFIG_HOME="$dir/config" XDG_STATE_HOME="$dir/state" \
    setsid pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit=no \
    --log-target=file:"$dir/server.log" \
    --load="module-null-sink sink_name=null sink_properties=device.description=Silent" \
    --load="module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
    </dev/null >/dev/null 2>&1 &
  echo $! >"$dir/pid"
  for _ in $(seq 1 100); do
    if [ -S "$dir/native" ] && PULSE_SERVER="unix:$dir/native" pactl info >/dev/null 2>&1; then
      echo "PULSE_SERVER=unix:$dir/native"
      return 0
    fi
    kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
    sleep 0.1
  done
  echo "the sound server did not start (see $dir/server.log)" >&2
  stop "$dir"
  return 1
}

stop() {
  local dir=$1 pid
  [ -f "$dir/pid" ] || return 0
  pid=$(cat "$dir/pid")
  rm -f "$dir/pid"
  kill "$pid" 2>/dev/null || return 0
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

[ $# -ge 1 ] || usage
case "$1" in
  start) [ $# -eq 2 ] || usage; start "$2" ;;
  stop) [ $# -eq 2 ] || usage; stop "$2" ;;
  run)
    shift
    [ $# -ge 1 ] || usage
    dir=$(mktemp -d "${TMPDIR:-/tmp}/tavrel-sound.XXXXXX")
    trap 'stop "$dir"; rm -rf "$dir"' EXIT
    line=$(start "$dir")
    export "${line?}"
    status=0
    "$@" || status=$?
    exit "$status"
    ;;
  *) usage ;;
esac
