#!/usr/bin/env bash
# run.sh HORNRUSH SCRIPT DATA_DIR: one scenario on a data directory of its own, emptied first.
# A script may name the exit code it expects in a first line "# expect-exit N", and extra
# command-line options in a line "# args: --fps 60 --start MainMenu" among its first five lines
# (split on blanks; never run through a shell).
set -u
bin=$1 script=$2 data=$3
rm -rf "$data" && mkdir -p "$data"
want=$(sed -n '1s/^# expect-exit \([0-9]\+\)$/\1/p' "$script")
want=${want:-0}
extra=()
args_line=$(sed -n '1,5{s/^# args: //p}' "$script" | head -n 1)
if [ -n "$args_line" ]; then
  read -r -a extra <<<"$args_line"
fi
"$bin" --headless --data-dir "$data" "${extra[@]}" --script "$script" >"$data/stdout.txt" 2>"$data/stderr.txt"
got=$?
if [ "$got" != "$want" ]; then
  echo "scenario $(basename "$script"): exit $got, expected $want"
  echo "--- stdout"; tail -n 40 "$data/stdout.txt"
  echo "--- stderr"; tail -n 60 "$data/stderr.txt"
  exit 1
fi
exit 0
