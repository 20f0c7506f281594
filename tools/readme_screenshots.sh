#!/usr/bin/env bash
# Plays the game in a virtual display the way a player would (clicks and keys through xdotool) and keeps the
# game's own --screenshot pictures of the main menu, the garage and a driving frame in docs/.
#   tools/readme_screenshots.sh [game]      (default: build/release/app/kestrova)
# Needs xvfb-run and xdotool (Debian packages xvfb and xdotool).
set -euo pipefail
cd "$(dirname "$0")/.."
game="${1:-build/release/app/kestrova}"
for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "error: $tool is needed (apt-get install ${tool/xvfb-run/xvfb})" >&2; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A save past the first level, so the main menu opens: the bot plays it headless first.
"$game" --headless --autoplay --pack 1 --level 1 --data-dir "$work/save" --quiet >/dev/null

cat > "$work/play.sh" <<'PLAY'
#!/usr/bin/env bash
set -euo pipefail
game="$1"; work="$2"
SDL_AUDIODRIVER=dummy "$game" --data-dir "$work/save" --screenshot "$work/shots" --screenshot-every 3 --quiet &
pid=$!
sleep 4
window=$(xdotool search --sync --name Kestrova | head -1)
click() { xdotool mousemove --window "$window" "$1" "$2" click 1; sleep "${3:-2.5}"; }
# The main menu at 1280 x 720: Garage under Play.
click 640 353
# The rating request that a first win brings: "Not now".
click 760 440
# The paint tab, then the next paint.
click 640 120
click 1186 360
# Back to the main menu, Play, the second level.
click 106 666
click 640 260
click 840 320 6
# The loading screen waits for a tap; then drive on with the keys.
click 640 360 3
xdotool keydown --window "$window" Up; sleep 5; xdotool keyup --window "$window" Up
kill "$pid"; wait "$pid" || true
PLAY
chmod +x "$work/play.sh"
xvfb-run -a -s "-screen 0 1280x720x24" "$work/play.sh" "$game" "$work"
ls "$work/shots"
pick() { local found; found=$(ls "$work/shots" | grep -E "$1" | tail -1); cp "$work/shots/$found" "docs/$2"; echo "docs/$2 <- $found"; }
pick "Main-Menu-Panel" main-menu.png
pick "Garage-Panel" garage.png
pick "at-[0-9]+s" driving.png
