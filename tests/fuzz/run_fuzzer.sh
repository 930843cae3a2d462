#!/usr/bin/env bash
# run_fuzzer.sh FUZZER CORPUS SECONDS SCRATCH [--keep]
# Plays FUZZER for SECONDS from the checked-in CORPUS. New inputs go to SCRATCH (so a test run
# leaves the corpus as it is) and a crash is saved there too; with --keep, the new inputs
# that add coverage are merged into CORPUS afterwards.
set -euo pipefail
fuzzer=$1 corpus=$2 seconds=$3 scratch=$4 keep=${5:-}
mkdir -p "$scratch/new" "$scratch/crashes" "$corpus"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
  -print_final_stats=1 -artifact_prefix="$scratch/crashes/" "$scratch/new" "$corpus" || status=$?
if [ "$status" -ne 0 ]; then
  echo "run_fuzzer: $(basename "$fuzzer") failed; the input is kept in $scratch/crashes/" >&2
  exit "$status"
fi
if [ "$keep" = "--keep" ] && [ -n "$(ls -A "$scratch/new")" ]; then
  "$fuzzer" -merge=1 "$corpus" "$scratch/new" 2>&1 | tail -n 2
fi
