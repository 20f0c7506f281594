#!/usr/bin/env bash
# Builds and runs the whole test suite: ./test.sh [preset]   (debug by default; release, asan)
set -euo pipefail
cd "$(dirname "$0")"
source tools/setup.sh
preset="${1:-debug}"
kestrova_setup
kestrova_build "$preset"
ctest --preset "$preset" -j "$(nproc 2>/dev/null || echo 2)"
# The game itself: the content's own checks, then the driving bot through every level of every pack on two
# traffic seeds, the second on the save the first left; it fails on a level not finished, gold paid that its bookings do not
# add up to, or a save that does not hold what was paid.
game="build/$preset/app/kestrova"
"$game" --validate
"$game" --verify-routes --seeds 2 --quiet
# A recorded run of the bot, replayed: every booked penalty and reward, its frame and the gold must come out the
# same.
replays=$(mktemp -d)
trap 'rm -rf "$replays"' EXIT
"$game" --headless --quiet --autoplay --pack 1 --level 1 --data-dir "$replays" --seed 7 >"$replays/played.txt"
"$game" --headless --quiet --replay "$replays/replays/level-1-1.replay" | tee "$replays/replayed.txt"
diff <(sed -n '/^receipt of level/,/^  Gold paid/p' "$replays/played.txt" | sed 1d) \
     <(sed -n '/^receipt of level/,/^  Gold paid/p' "$replays/replayed.txt" | sed 1d)
# One-thumb driving: the bot steering and the assist on the pedals through the first pack; it must finish
# without a single red-light fine.
assisted="$("$game" --headless --autoplay --assist --pack 1 --quiet --data-dir "$replays/assisted")"
fines="$(grep -c 'Red Light' <<<"$assisted" || true)"
echo "one-thumb driving through pack 1: $fines red-light fines"
if [ "$fines" != 0 ]; then
  grep 'Red Light' <<<"$assisted"
  exit 1
fi
