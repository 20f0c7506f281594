#!/usr/bin/env bash
# Builds and runs the game: ./play.sh [game options]
#
# With a display and a build that can open a window, the game opens in one. Otherwise, without options, the
# driving bot plays the first level from a fresh save and prints its progress; with options, the game runs
# as they say (for example ./play.sh --headless --autoplay --all).
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
kestrova_setup
kestrova_build release >&2
game=build/release/app/kestrova
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$game" --window-available; then
    exec "$game" "$@"
fi
if [ $# -gt 0 ]; then
    exec "$game" "$@"
fi
echo "No window here: the driving bot plays the first level." >&2
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
"$game" --headless --autoplay --pack 1 --level 1 --data-dir "$data" --quiet
