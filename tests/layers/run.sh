#!/usr/bin/env bash
# run.sh CHECK FIXTURE EXPECTED: the layer check fails on the fixture tree and names exactly the
# planted wrong includes; the allowed includes beside them pass.
set -uo pipefail
out=$("$1" "$2")
rc=$?
if [ "$rc" -ne 1 ]; then
  echo "layers: the check exits $rc on the fixture, not 1"; printf '%s\n' "$out"; exit 1
fi
if ! diff -u "$3" <(printf '%s\n' "$out"); then
  echo "layers: the check's findings on the fixture differ from $3"; exit 1
fi
