#!/usr/bin/env bash
# Builds the project with feature folders left out (TAVREL_LEAVE_OUT) into
# build-without-<folder>[-<folder>...]/ and runs what remains of its tests.
#   scripts/leave-out.sh hdunit              every remaining test
#   scripts/leave-out.sh hdunit clips        both left out together
#   scripts/leave-out.sh --program hdunit    the program and the simulated
#                                            stereo only, and the journeys
#                                            that start and quit the program
#                                            and open its source windows
# Further arguments after -- go to ctest.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
program_only=0
features=()
while [ $# -gt 0 ]; do
  case "$1" in
    --program) program_only=1; shift ;;
    --) shift; break ;;
    *) features+=("$1"); shift ;;
  esac
done
if [ ${#features[@]} -eq 0 ]; then
  echo "usage: scripts/leave-out.sh [--program] <feature folder>... [-- ctest arguments]" >&2
  exit 2
fi
list=$(IFS=';'; echo "${features[*]}")
dir="build-without-$(IFS='-'; echo "${features[*]}")"
cd "$top"
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_LEAVE_OUT="$list" \
  -DTAVREL_BUILD_BENCH=OFF >/dev/null
cd "$dir"
if [ $program_only = 1 ]; then
  cmake --build . --parallel "$(nproc)" --target tavrel_k704vt stereo-sim
  ctest --output-on-failure --timeout 600 -R '^journey_(start_and_quit|source_windows)$' "$@"
else
  cmake --build . --parallel "$(nproc)"
  ctest --output-on-failure --parallel "$(( $(nproc) * 3 ))" --timeout 600 "$@"
fi
