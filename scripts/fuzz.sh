#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz/ with clang into build-fuzz/ and runs
# each from its seed corpus (tests/fuzz/corpus/<name>/, copied: the seeds
# stay as committed).
#   scripts/fuzz.sh [seconds per target] [target ...]
# Targets: frame discdb group_title ini (default: all, one after another).
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(frame discdb group_title ini)
cd "$top"
# clang (with libFuzzer) is needed here only, so it is not in packages.txt.
if ! command -v clang++ >/dev/null; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get install -y -qq --no-install-recommends clang
fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVREL_FUZZ=ON >/dev/null
cmake --build build-fuzz --target fuzz_targets --parallel 4
for t in "${targets[@]}"; do
  work="build-fuzz/corpus/$t"
  mkdir -p "$work"
  cp -n "tests/fuzz/corpus/$t/"* "$work/" 2>/dev/null || true
  echo "== fuzz_$t for ${seconds}s"
  "build-fuzz/tests/fuzz/fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build-fuzz/crash-$t-" "$work"
done
