#!/usr/bin/env bash
# The run command without a display: it must end at once with a message that
# names DISPLAY, and neither build nor start anything.
#   run_script_check.sh RUN_SH
set -u
out=$(env -u DISPLAY -u WAYLAND_DISPLAY timeout 20 bash "$1" 2>&1)
rc=$?
echo "$out"
[ "$rc" -ne 0 ] && [ "$rc" -ne 124 ] || { echo "run.sh did not refuse (exit $rc)"; exit 1; }
echo "$out" | grep -q "DISPLAY" || { echo "run.sh did not name DISPLAY"; exit 1; }
echo "$out" | grep -qi "xvfb" && { echo "run.sh fell back to Xvfb"; exit 1; }
exit 0
