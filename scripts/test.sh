#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/deps.sh"
"$top/scripts/build.sh"
cd "$top/build"
# Most tests spend their time waiting on the simulated stereo's serial line,
# not computing: three at a time per core keep the cores busy.
ctest --output-on-failure --parallel "$(( $(nproc) * 3 ))" --timeout 600
