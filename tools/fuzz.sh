#!/usr/bin/env bash
# Builds every fuzz target with clang and runs each for a bounded time: tools/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/setup.sh
seconds="${1:-60}"
kestrova_setup
if ! command -v clang++-16 >/dev/null 2>&1; then
  echo "clang++-16 is not installed; skipping the fuzz targets"
  exit 0
fi
kestrova_build fuzz
mkdir -p build/fuzz/corpus
status=0
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  seeds="fuzz/seeds/${name#fuzz_}"
  echo "== $name for ${seconds}s"
  args=("$corpus")
  [ -d "$seeds" ] && args+=("$seeds")
  if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build/fuzz/$name-" "${args[@]}" 2>"build/fuzz/$name.log"; then
    echo "$name failed:"; tail -n 40 "build/fuzz/$name.log"; status=1
  else
    grep -E "stat::number_of_executed_units|Done" "build/fuzz/$name.log" | tail -n 2 || true
  fi
done
exit $status
