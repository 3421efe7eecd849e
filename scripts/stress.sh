#!/usr/bin/env bash
# Runs the whole suite, journeys included, on a busy machine: beside the
# tests, N processes per core spin without pause.
#   scripts/stress.sh N [ctest arguments...]
# The build folder is build/ (or TAVREL_BUILD); build it first
# (scripts/build.sh). The tests run as scripts/test.sh runs them (three at a
# time per core); further arguments go to ctest (e.g. --parallel 8, -R md).
# At the end it prints the load seen, the wall time, the counts and every
# failed test by name, and exits non-zero when one failed. The busy
# processes end with the script, however it ends.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [ $# -lt 1 ] || ! [[ "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/stress.sh N [ctest arguments...]   (N busy processes per core)" >&2
  exit 2
fi
per_core=$1
shift
build=${TAVREL_BUILD:-$top/build}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "stress: no tests in $build: build first (scripts/build.sh)" >&2
  exit 2
fi
cores=$(nproc)
log=$(mktemp "${TMPDIR:-/tmp}/stress-XXXXXX")
busy=()
sampler=
suite=
finish() {
  for pid in $suite "${busy[@]}" $sampler; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

for ((i = 0; i < per_core * cores; ++i)); do
  ( trap - INT TERM HUP EXIT; while :; do :; done ) &
  busy+=($!)
done
# The one-minute load average every ten seconds, for the summary.
( trap - INT TERM HUP EXIT; while :; do cut -d' ' -f1 /proc/loadavg; sleep 10; done ) >"$log.load" &
sampler=$!

echo "stress: $((per_core * cores)) busy processes on $cores cores; the suite in $build"
start=$(date +%s)
status=0
# Waited for in the background, so that a signal ends the script at once.
(cd "$build" && exec ctest --output-on-failure --parallel "$((cores * 3))" --timeout 600 "$@") >"$log" 2>&1 &
suite=$!
wait "$suite" || status=$?
suite=
wall=$(($(date +%s) - start))
finish
busy=()
sampler=

summary=$(grep -E '^[0-9]+% tests passed' "$log" || true)
load=$(awk 'NR == 1 { min = max = $1 } { sum += $1; if ($1 > max) max = $1; if ($1 < min) min = $1 }
            END { if (NR) printf "%.1f mean, %.1f to %.1f", sum / NR, min, max }' "$log.load")
echo "stress: wall time ${wall} s; load average (1 min) ${load:-unknown}"
echo "stress: ${summary:-no summary from ctest (status $status)}"
failed=$(sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true)
if [ -n "$failed" ]; then
  echo "stress: failed:"
  echo "$failed"
fi
echo "stress: ctest's output is in $log"
rm -f "$log.load"
if [ $status -ne 0 ] || [ -n "$failed" ]; then exit 1; fi
