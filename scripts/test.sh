#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh              the normal build in build/, then the
#                                program built without the hard-disk unit
#                                and without the clips (scripts/leave-out.sh)
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer
#                                build in build-sanitize/ (at -O1), every test
#   scripts/test.sh --tsan       ThreadSanitizer build in build-tsan/, the
#                                tests of the threaded layers (link, units,
#                                recording, PC audio)
# Further arguments go to ctest (e.g. --parallel 4, -R discdb); with --tsan
# to each test program (e.g. --gtest_filter=RecJob*).
# TAVREL_BUILD_JOBS sets the build's parallel jobs (default: every core).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${TAVREL_BUILD_JOBS:-$(nproc)}
"$top/scripts/deps.sh"
if [ "${1:-}" = "--tsan" ]; then
  shift
  cd "$top"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVREL_TSAN=ON -DTAVREL_BUILD_BENCH=OFF >/dev/null
  tsan_tests=(link_tests units_tests recording_tests pcaudio_test pcaudio_source_test music_source_test)
  cmake --build build-tsan --parallel "$jobs" --target "${tsan_tests[@]}"
  # halt_on_error: a race fails its program instead of scrolling by.
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$top/tests/sanitize/tsan.supp"
  export QT_QPA_PLATFORM=offscreen
  failed=0
  for t in "${tsan_tests[@]}"; do
    exe=$(find build-tsan/tests -name "$t" -type f -perm -u+x | head -1)
    echo "== $t"
    "$exe" --gtest_brief=1 "$@" || failed=1
  done
  exit $failed
fi
if [ "${1:-}" = "--sanitize" ]; then
  shift
  cd "$top"
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize --parallel "$jobs"
  cd build-sanitize
  # Leaks inside the system libraries (fontconfig, Qt's platform plugins)
  # are known and not ours: one suppression file lists them.
  export LSAN_OPTIONS="suppressions=$top/tests/sanitize/lsan.supp:print_suppressions=0"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  # Sanitized tests run slower; give them more time.
  ctest --output-on-failure --parallel "$(nproc)" --timeout 1200 "$@"
  exit
fi
"$top/scripts/build.sh"
cd "$top/build"
# Most tests spend their time waiting on the simulated stereo's serial line,
# not computing: three at a time per core keep the cores busy.
ctest --output-on-failure --parallel "$(( $(nproc) * 3 ))" --timeout 600 "$@"
# The feature folders stand alone: the program builds and runs without the
# hard-disk unit's folder, and without the clips' (scripts/leave-out.sh runs
# every remaining test of such a build).
if [ $# -eq 0 ]; then
  "$top/scripts/leave-out.sh" --program hdunit
  "$top/scripts/leave-out.sh" --program clips
fi
