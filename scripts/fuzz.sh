#!/usr/bin/env bash
# Builds the libFuzzer targets (preset "fuzz", clang), replays the committed corpora as the
# verdict, checks that the program target keeps its files in its scratch directory, then
# fuzzes each target for a given time.
#
#   scripts/fuzz.sh [seconds] [target ...]
#     seconds   time of the fuzzing run of each target after the checks (default 60; 0: none)
#     target    number_reader, program (default: both, fuzzed side by side)
#   FUZZ_JOBS=n  fuzzing processes per target (default 1); they share the work corpus
#
# The verdict does not depend on chance: it is the replay of every committed input
# (fuzz/corpus/<target>, -runs=0: each input run once, nothing new generated) and the
# confinement check. A crash, leak, timeout or failed check there fails the script. The
# fuzzing run that follows looks for new inputs; what it finds is reported with its input
# left in build/fuzz/artifacts/<target>/ (to be fixed and committed to the corpus), and fails
# the script only with FUZZ_FINDS_FAIL=1.
#
# New inputs go to fuzz/corpus-work/<target> (not committed), the dictionaries are
# fuzz/dict/<target>.dict. The last lines give the figures of each target: executions,
# executions per second, crashes.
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

logs=$root/build/fuzz/logs
rm -rf "$logs"
mkdir -p "$logs"
status=0

# 1. The gate: every committed input once.
for target in "${targets[@]}"; do
  binary=$root/build/fuzz/fuzz_$target
  [ -x "$binary" ] || { echo "no fuzz target $target" >&2; exit 2; }
  corpus=$root/fuzz/corpus/$target
  count=$(find "$corpus" -type f | wc -l)
  [ "$count" -gt 0 ] || { echo "fuzz $target: the committed corpus $corpus is empty" >&2; exit 2; }
  artifacts=$root/build/fuzz/replay-artifacts/$target
  rm -rf "$artifacts"
  mkdir -p "$artifacts"
  if (cd "$logs" && "$binary" -runs=0 -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "$corpus" >"$logs/$target.replay.log" 2>&1); then
    echo "fuzz $target: replay of $count committed inputs passed"
  else
    echo "fuzz $target: replay of the committed corpus FAILED" >&2
    grep -h -A 20 -E '^==[0-9]+==|fuzz check failed|runtime error' "$logs/$target.replay.log" |
      head -n 60 >&2 || true
    find "$artifacts" -type f | sed 's/^/  artifact: /' >&2
    status=1
  fi
done

# 2. Confinement: the fuzz build's test (fuzz/confinement_test.sh) types names that lead out
# of the scratch directory as the input and the output name; nothing may appear outside.
if [[ " ${targets[*]} " == *" program "* ]]; then
  if ! ctest --test-dir "$root/build/fuzz" --output-on-failure -R '^Fuzz\.' \
         >"$logs/program.confinement.log" 2>&1; then
    echo "fuzz program: the confinement test FAILED" >&2
    tail -n 30 "$logs/program.confinement.log" >&2
    status=1
  else
    echo "fuzz program: names leading outside, as input and output: nothing outside"
  fi
fi

[ "$status" -eq 0 ] || exit "$status"
[ "$seconds" -gt 0 ] || exit 0

# 3. Fuzzing for new inputs, side by side.
pids=()
for target in "${targets[@]}"; do
  binary=$root/build/fuzz/fuzz_$target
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
found=0
for pid in "${pids[@]}"; do
  wait "$pid" || found=1
done

for target in "${targets[@]}"; do
  artifacts=build/fuzz/artifacts/$target
  crashes=$(find "$artifacts" -type f | wc -l)
  cat "$logs/$target".[0-9]*.log | awk -v target="$target" -v jobs="$jobs" -v seconds="$seconds" \
    -v crashes="$crashes" '
    /stat::number_of_executed_units:/ { executions += $2 }
    /stat::average_exec_per_sec:/ { rate += $2 }
    END {
      printf "fuzz %s: %d process(es) x %d s, %d executions, %d executions/s, %d crash(es)\n",
             target, jobs, seconds, executions, rate, crashes
    }'
  if [ "$crashes" -gt 0 ]; then
    found=1
    echo "fuzz $target: the fuzzing run found inputs that fail (fix them, then add them to" \
      "fuzz/corpus/$target):"
    find "$artifacts" -type f | sed 's/^/  artifact: /'
    grep -h -A 20 -E '^==[0-9]+==|fuzz check failed|runtime error' "$logs/$target".[0-9]*.log |
      head -n 60
  fi
done
if [ "$found" -ne 0 ] && [ "${FUZZ_FINDS_FAIL:-0}" = 1 ]; then
  exit 1
fi
exit 0
