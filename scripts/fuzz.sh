#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang into build-fuzz/ and runs
# each from its seed corpus (tests/fuzz/corpus/<name>/, copied: the seeds
# stay as committed).
#   scripts/fuzz.sh [seconds per target] [target ...]
# Targets: frame discdb group_title ini profile cddb station_files clip_db
# bmp_header jpeg music_info hd_tables title_copy (default: all, one after
# another). TAVREL_FUZZ_JOBS=N runs N targets at a time (default 1): the
# machine is shared, so a few at a time.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
all=(frame discdb group_title ini profile cddb station_files clip_db bmp_header jpeg music_info hd_tables
     title_copy)
[ ${#targets[@]} -gt 0 ] || targets=("${all[@]}")
jobs=${TAVREL_FUZZ_JOBS:-1}
cd "$top"
# clang (with libFuzzer) is needed here only, so it is not in packages.txt.
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends clang
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets --parallel 4
# Each target's memory is bounded (2 GB: a parser that reads a file whole
# past its limit shows as an out-of-memory crash). A unit of the database
# fuzzer is small and in memory: one that takes seconds, or hundreds of MB
# (a count read from the file sizing memory), is a finding that fails the
# run, not a slow unit to note.
limits() {
  case "$1" in
    discdb) echo "-timeout=5 -malloc_limit_mb=256 -rss_limit_mb=1024" ;;
    *) echo "-rss_limit_mb=2048" ;;
  esac
}
run() {
  local t=$1
  local work="build-fuzz/corpus/$t"
  mkdir -p "$work"
  cp -n "tests/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  local rc=0
  # shellcheck disable=SC2046  # the limits are separate words
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 $(limits "$t") \
    -artifact_prefix="build-fuzz/crash-$t-" "$work" >"build-fuzz/fuzz_$t.log" 2>&1 || rc=$?
  tail -n 25 "build-fuzz/fuzz_$t.log"
  echo "== fuzz_$t ended with $rc"
  return $rc
}
failed=0
running=0
for t in "${targets[@]}"; do
  run "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
exit $failed
