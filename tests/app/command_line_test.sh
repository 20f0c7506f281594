#!/usr/bin/env bash
# The command line refuses what it cannot use, with a message naming it and an exit status that is not 0:
# tests/app/command_line_test.sh <kestrova executable>
set -u
game="$1"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/a-file"
failures=0
refuse() { # refuse <what the message must say> <arguments>...
  local expected="$1"
  shift
  local said status
  said=$("$game" "$@" --frames 1 --headless --quiet 2>&1)
  status=$?
  if [ "$status" -eq 0 ] || ! grep -qF -- "$expected" <<<"$said"; then
    echo "FAILED: kestrova $* gave status $status and said: $said (expected: $expected)"
    failures=$((failures + 1))
  fi
}
refuse "the folder's name is empty" --data-dir ""
refuse "is not a folder" --data-dir "$scratch/a-file"
refuse "cannot be made" --data-dir "$scratch/a-file/below"
refuse "the seed must be a whole number" --data-dir "$scratch/save" --seed -1
refuse "the seed must be a whole number" --data-dir "$scratch/save" --seed 18446744073709551616
refuse "the seed must be a whole number" --data-dir "$scratch/save" --seed 7x
# What is usable is taken: a folder that is not there yet is made, the largest seed runs.
if ! "$game" --data-dir "$scratch/new/folder" --seed 18446744073709551615 --frames 2 --headless --quiet; then
  echo "FAILED: a usable folder and seed were refused"
  failures=$((failures + 1))
fi
[ -f "$scratch/new/folder/preferences.db" ] || { echo "FAILED: no save in the new folder"; failures=$((failures + 1)); }
exit $((failures > 0))
