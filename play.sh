#!/usr/bin/env bash
# Builds and runs the game: ./play.sh [game options]
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kestrova_setup
kestrova_build release >&2
exec build/release/app/kestrova "$@"
