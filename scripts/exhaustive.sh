#!/usr/bin/env bash
# The exhaustive conversion checks (CTest label "exhaustive"): every finite float read back in
# both printed forms, and the F6.2 field of every float below 1000 in magnitude and around the
# field's edges. About 45 CPU-minutes in all; the shards run in parallel.
#
#   scripts/exhaustive.sh [jobs]     (default: all cores but two)
#
# Builds into build/exhaustive (a release build of its own, so that other builds can go on
# meanwhile), prints every shard's figures and their sum, and fails on any mismatch.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=${1:-$(($(nproc) > 2 ? $(nproc) - 2 : 1))}
build=build/exhaustive
log=$build/exhaustive.log

cmake --preset test -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target textio_exhaustive_tests >/dev/null
start=$(date +%s)
status=0
ctest --test-dir "$build" -L exhaustive -j "$jobs" -V >"$log" 2>&1 || status=$?
end=$(date +%s)
grep -o 'figures: .*' "$log" | sort -k2,2 -k4,4n || true
grep -o 'figures: .*' "$log" | awk -v wall=$((end - start)) -v jobs="$jobs" '
  { cases[$2] += $6; mismatches[$2] += $8; cpu[$2] += $10; shards[$2]++ }
  END {
    for (s in cases)
      printf "total %s: %d shards, %.0f cases, %.0f mismatches, %.0f CPU-seconds\n",
             s, shards[s], cases[s], mismatches[s], cpu[s]
    printf "wall time %d s with %d jobs\n", wall, jobs
  }'
tail -n 3 "$log"
exit $status
