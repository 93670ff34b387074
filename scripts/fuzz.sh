#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang) and runs each for a given time.
#
#   scripts/fuzz.sh [seconds] [target ...]
#     seconds   run time of each target (default 60)
#     target    number_reader, program (default: both, run side by side)
#   FUZZ_JOBS=n  fuzzing processes per target (default 1); they share the work corpus
#
# Seeds come from fuzz/corpus/<target> (committed), new inputs go to fuzz/corpus-work/<target>
# (not committed), the dictionaries are fuzz/dict/<target>.dict. A crash, leak, timeout or
# failed check leaves its input in build/fuzz/artifacts/<target>/ and fails the script.
# The last lines give the figures of each target: executions, executions per second, crashes.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD # the program target changes its working directory: every path given is absolute

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(number_reader program)
jobs=${FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

logs=build/fuzz/logs
rm -rf "$logs"
mkdir -p "$logs"
pids=()
for target in "${targets[@]}"; do
  binary=$root/build/fuzz/fuzz_$target
  [ -x "$binary" ] || { echo "no fuzz target $target" >&2; exit 2; }
  work=$root/fuzz/corpus-work/$target
  artifacts=$root/build/fuzz/artifacts/$target
  rm -rf "$artifacts"
  mkdir -p "$work" "$artifacts"
  for ((j = 0; j < jobs; j++)); do
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -dict="$root/fuzz/dict/$target.dict" -artifact_prefix="$artifacts/" "$work" \
      "$root/fuzz/corpus/$target" \
      >"$logs/$target.$j.log" 2>&1 &
    pids+=($!)
  done
done
status=0
for pid in "${pids[@]}"; do
  wait "$pid" || status=1
done

for target in "${targets[@]}"; do
  artifacts=build/fuzz/artifacts/$target
  crashes=$(find "$artifacts" -type f | wc -l)
  cat "$logs/$target".*.log | awk -v target="$target" -v jobs="$jobs" -v seconds="$seconds" \
    -v crashes="$crashes" '
    /stat::number_of_executed_units:/ { executions += $2 }
    /stat::average_exec_per_sec:/ { rate += $2 }
    END {
      printf "fuzz %s: %d process(es) x %d s, %d executions, %d executions/s, %d crash(es)\n",
             target, jobs, seconds, executions, rate, crashes
    }'
  if [ "$crashes" -gt 0 ]; then
    status=1
    find "$artifacts" -type f | sed 's/^/  artifact: /'
    grep -h -A 20 -E '^==[0-9]+==|fuzz check failed|runtime error' "$logs/$target".*.log | head -n 60
  fi
done
exit $status
