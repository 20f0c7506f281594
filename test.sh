#!/usr/bin/env bash
# Builds and runs the whole test suite: ./test.sh [preset]   (debug by default; release, asan)
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
preset="${1:-debug}"
kestrova_setup
kestrova_build "$preset"
ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)"
