#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   scripts/test.sh              the normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer
#                                build in build-sanitize/, every test
# Further arguments go to ctest (e.g. --parallel 4, -R discdb).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/deps.sh"
if [ "${1:-}" = "--sanitize" ]; then
  shift
  cd "$top"
  cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVREL_SANITIZE=ON -DTAVREL_BUILD_BENCH=OFF >/dev/null
  cmake --build build-sanitize --parallel "$(nproc)"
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
