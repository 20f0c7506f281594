#!/usr/bin/env bash
# Replays of real runs: tests/app/replay_test.sh <kestrova executable> <content folder> <case> [seed]
#   reproduces <seed>  the bot's run of the first level, replayed, books and pays the same, frame for frame
#   next <seed>        the bot's run of the second level, begun inside the driving scene after the whole first
#                      level (as "next level" or a restart begins one), replayed from a fresh start and a
#                      restart, books and plays the same, frame for frame
#   refuses            a replay from changed content, a damaged one and a cut one are refused with a message,
#                      and the save beside them is left as it was
set -u
game="$1"
content="$2"
case="$3"
seed="${4:-1}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
receipt() { sed -n '/^receipt of level/,/^  Gold paid/p' | sed 1d; }

record() { # record <seed>: the bot plays level 1.1 into $scratch/save
  "$game" --headless --quiet --autoplay --pack 1 --level 1 --data-dir "$scratch/save" --seed "$1" \
    >"$scratch/played.txt" 2>&1 || { fail "the bot's run on seed $1 failed: $(cat "$scratch/played.txt")"; exit 1; }
  replay="$scratch/save/replays/level-1-1.replay"
  [ -s "$replay" ] || { fail "no replay was kept in $replay"; exit 1; }
}

case "$case" in
reproduces)
  record "$seed"
  "$game" --headless --quiet --replay "$replay" >"$scratch/replayed.txt" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "the replay of seed $seed exited $status: $(cat "$scratch/replayed.txt")"
  grep -q "the replay is the recorded run again" "$scratch/replayed.txt" ||
    fail "the replay of seed $seed did not come out the same: $(cat "$scratch/replayed.txt")"
  # Every booked line, with its frame and what it measured, and the gold: as the bot's run printed them.
  if ! diff <(receipt <"$scratch/played.txt") <(receipt <"$scratch/replayed.txt") >"$scratch/diff.txt"; then
    fail "the replay's receipt differs from the run's: $(cat "$scratch/diff.txt")"
  fi
  [ -n "$(receipt <"$scratch/played.txt")" ] || fail "the bot's run printed no receipt"
  # From a line on: only that line and what follows are printed.
  "$game" --headless --quiet --replay "$replay" --from-line 2 >"$scratch/from.txt" 2>&1 ||
    fail "the replay from line 2 failed: $(cat "$scratch/from.txt")"
  grep -q "^  1\. " "$scratch/from.txt" && fail "the replay from line 2 printed line 1"
  grep -q "^  2\. " "$scratch/from.txt" || fail "the replay from line 2 did not print line 2"
  ;;
next)
  # The first level whole, then the second one for a while: the run of the second is kept when the game closes.
  "$game" --headless --quiet --autoplay --pack 1 --data-dir "$scratch/save" --seed "$seed" --frames 9000 \
    >"$scratch/played.txt" 2>&1
  replay="$scratch/save/replays/level-1-2.replay"
  [ -s "$replay" ] || { fail "no run of level 1.2 was kept: $(cat "$scratch/played.txt")"; exit 1; }
  grep -qx "start again" "$replay" || fail "the run of level 1.2 is not marked as begun inside the driving scene"
  "$game" --headless --quiet --replay "$replay" >"$scratch/replayed.txt" 2>&1 ||
    fail "the replay of the second level on seed $seed exited $?: $(cat "$scratch/replayed.txt")"
  grep -q "the replay is the recorded run again" "$scratch/replayed.txt" ||
    fail "the second level on seed $seed did not replay the same: $(cat "$scratch/replayed.txt")"
  ;;
refuses)
  record "$seed"
  cp -r "$scratch/save" "$scratch/before"
  refuse() { # refuse <what the message must say> <replay file> [more arguments]
    local expected="$1" file="$2"
    shift 2
    local said status
    said=$("$game" --headless --quiet --replay "$file" --data-dir "$scratch/save" "$@" 2>&1)
    status=$?
    if [ "$status" -eq 0 ] || ! grep -qF -- "$expected" <<<"$said"; then
      fail "the replay $file gave status $status and said: $said (expected: $expected)"
    fi
  }
  # Content that differs by one space is other content.
  cp -r "$content" "$scratch/content"
  printf ' ' >>"$scratch/content/packs.json"
  refuse "recorded with other content" "$replay" --content "$scratch/content"
  # One byte changed in the middle, the file cut in half, cut before its end line, not a replay at all.
  size=$(stat -c %s "$replay")
  cp "$replay" "$scratch/changed.replay"
  printf 'x' | dd of="$scratch/changed.replay" bs=1 seek=$((size / 2)) conv=notrunc status=none
  refuse "is damaged" "$scratch/changed.replay"
  head -c $((size / 2)) "$replay" >"$scratch/half.replay"
  refuse "cut short" "$scratch/half.replay"
  head -n -1 "$replay" >"$scratch/no-end.replay"
  refuse "cut short" "$scratch/no-end.replay"
  echo "not a replay" >"$scratch/other.replay"
  refuse "not a replay" "$scratch/other.replay"
  sed '1s/replay 2/replay 99/' "$replay" >"$scratch/future.replay"
  refuse "is damaged" "$scratch/future.replay"
  refuse "cannot be read" "$scratch/missing.replay"
  refuse "cannot start at line 99" "$replay" --from-line 99
  # Nothing of the save, nor the replay kept in it, was touched.
  diff -r "$scratch/before" "$scratch/save" >/dev/null || fail "a refused replay changed the save in $scratch/save"
  ;;
*)
  fail "no case \"$case\""
  ;;
esac
exit $((failures > 0))
