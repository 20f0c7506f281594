#!/usr/bin/env bash
# The installed game: its layout under the prefix, found content (wherever the prefix is moved), its version
# everywhere it is shown, and a run that puts each of its files in its XDG place and nothing elsewhere, moving
# the settings out of an older save while the save keeps them.
#   tests/app/install_test.sh <build folder> <python3> <cmake>
set -u
build="$1"
cmake="$3"
python="$2"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

prefix="$scratch/prefix"
if ! "$cmake" --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
  cat "$scratch/install.log"
  fail "cmake --install"
  exit 1
fi

for file in bin/kestrova share/kestrova/packs.json share/kestrova/version.json share/kestrova/fonts/DejaVuSans.ttf \
  share/applications/kestrova.desktop share/man/man6/kestrova.6.gz; do
  [ -f "$prefix/$file" ] || fail "no $file under the prefix"
done
for size in 16 22 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/kestrova.png"
  # The PNG header's width and height, so that an icon drawn at the wrong size is caught too.
  got=$("$python" -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24); print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8]==b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$icon" 2>&1)
  [ "$got" = "${size}x${size}" ] || fail "icon $icon is $got"
done
zcat "$prefix/share/man/man6/kestrova.6.gz" | grep -q '^\.TH KESTROVA 6' || fail "the manual page has no title"

# The content is found from the program's own place: no path compiled in, no data folders to help.
export XDG_DATA_DIRS="$scratch/no-such-folder"
version=$("$prefix/bin/kestrova" --version)
[[ "$version" =~ ^Kestrova\ [0-9.]+\ \(content\ [^\)]+\)$ ]] || fail "--version printed: $version"
grep '^Comment=' "$prefix/share/applications/kestrova.desktop" | grep -qF "$version" ||
  fail "the desktop entry does not carry \"$version\": $(grep Comment "$prefix/share/applications/kestrova.desktop")"
grep -qx 'Exec=kestrova' "$prefix/share/applications/kestrova.desktop" || fail "the desktop entry does not start kestrova"
"$prefix/bin/kestrova" --validate | grep -qF "content of $prefix/share/kestrova is sound" ||
  fail "--validate did not read the installed content"

moved="$scratch/elsewhere/kestrova"
mkdir -p "$(dirname "$moved")"
mv "$prefix" "$moved"
"$moved/bin/kestrova" --validate | grep -qF "content of $moved/share/kestrova is sound" ||
  fail "a moved prefix does not find its content"
mv "$moved/share/kestrova" "$scratch/system-content"
said=$("$moved/bin/kestrova" --validate 2>&1)
status=$?
if [ "$status" -ne 2 ] || ! grep -qF "cannot find its content" <<<"$said" || ! grep -qF -- "--content" <<<"$said"; then
  fail "without content: status $status, said: $said"
fi
[ "$("$moved/bin/kestrova" --version)" = "${version% (*} (content unknown)" ] ||
  fail "--version without content said: $("$moved/bin/kestrova" --version 2>&1)"
mkdir -p "$scratch/share"
mv "$scratch/system-content" "$scratch/share/kestrova"
XDG_DATA_DIRS="$scratch/no-such-folder:$scratch/share" "$moved/bin/kestrova" --validate |
  grep -qF "content of $scratch/share/kestrova is sound" || fail "the content in XDG_DATA_DIRS is not found"
mv "$scratch/share/kestrova" "$moved/share/kestrova"
game="$moved/bin/kestrova"

# Each file in its place. An older release kept a setting in the save: the first run moves it out, once.
places="$scratch/places"
export HOME="$places/home" XDG_DATA_HOME="$places/data" XDG_CONFIG_HOME="$places/config"
export XDG_STATE_HOME="$places/state" XDG_CACHE_HOME="$places/cache"
mkdir -p "$HOME"
"$game" --headless --frames 5 --quiet --data-dir "$XDG_DATA_HOME/kestrova" || fail "the first run failed"
save="$XDG_DATA_HOME/kestrova/preferences.db"
query() { "$python" -c 'import sqlite3,sys; c=sqlite3.connect(sys.argv[1]); r=c.execute(sys.argv[2]).fetchall(); c.commit(); print(r)' "$save" "$1"; }
query "INSERT INTO preferences VALUES ('DisplayRenderScale', 0, 75)" >/dev/null
[ -f "$XDG_CONFIG_HOME/kestrova/settings.json" ] && fail "a run on a named data folder wrote the player's settings"
rm -rf "$XDG_STATE_HOME" # a named data folder keeps its log beside the save; only the default runs count below
rm -f "$XDG_DATA_HOME"/kestrova/kestrova.log*
for run in 1 2; do
  "$game" --headless --frames 5 --quiet || fail "run $run in the default places failed"
done
"$python" -c 'import json,sys; s=json.load(open(sys.argv[1]))["settings"]; sys.exit(0 if s.get("DisplayRenderScale")==75 else 1)' \
  "$XDG_CONFIG_HOME/kestrova/settings.json" || fail "the setting was not moved: $(cat "$XDG_CONFIG_HOME/kestrova/settings.json")"
[ "$(query "SELECT value FROM preferences WHERE key = 'DisplayRenderScale'")" = "[(75,)]" ] ||
  fail "the save lost its own copy of the moved setting"
grep -qF "[info] $version" "$XDG_STATE_HOME/kestrova/kestrova.log" || fail "the log does not start with the version"
[ -f "$XDG_STATE_HOME/kestrova/kestrova.log.1" ] || fail "the run before's log was not kept"
unexpected=$(cd "$places" && find . -type f \
  ! -path './data/kestrova/preferences.db*' ! -path './data/kestrova/device-id*' \
  ! -path './config/kestrova/settings.json' ! -path './state/kestrova/kestrova.log*' ! -path './cache/kestrova/*')
[ -z "$unexpected" ] || fail "files outside their places: $unexpected"
exit $((failures > 0))
