#!/usr/bin/env bash
# torivect-report's speed and memory on 10^6 rows, against the lean baseline (strtof, the
# batch arithmetic, vector sums): median wall time of alternating runs, their ratio, and the
# peak resident memory of each. Goals: at most 1.5x the baseline's time, at most 64 MB; the
# same values as a table (a CSV with an ID column) within 1.5x the time of the batch file; the
# target-based analysis (--target-zero on the batch file, --target on the table with two target
# columns added) within 2x the time of the same run without it, at most 64 MB.
#   bench/report_bench.sh [RUNS]   (from the repository root)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
cmake --preset bench >/dev/null
cmake --build --preset bench --target torivect-report report_baseline report_rows \
  run_alternating >/dev/null
bench=build/bench/bench
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bench/report_rows" 1000000 >"$work/rows.txt"
"$bench/report_rows" 1000000 --table >"$work/rows.csv"
# The table with a target of 0.00 to 0.75 D at varied axes.
awk -F, 'NR == 1 { print $0 ",target_mag,target_axis"; next }
  { printf "%s,0.%02d,%d\n", $0, NR % 76, (NR * 7) % 180 }' "$work/rows.csv" >"$work/target.csv"
echo "rows: 1000000 ($(stat -c %s "$work/rows.txt") bytes; as a table $(stat -c %s "$work/rows.csv") bytes)"
"$bench/run_alternating" --runs "$runs" --warmup 1 -- \
  baseline /dev/null /dev/null "$bench/report_baseline" "$work/rows.txt" --- \
  report /dev/null /dev/null build/bench/torivect-report "$work/rows.txt" --- \
  report-all-outputs /dev/null /dev/null build/bench/torivect-report --csv "$work/r.csv" \
  --svg "$work/p" --html "$work/r.html" "$work/rows.txt" --- \
  report-table /dev/null /dev/null build/bench/torivect-report --t0 2,3 --t1 4,5 "$work/rows.csv" --- \
  report-table-id /dev/null /dev/null build/bench/torivect-report --id id "$work/rows.csv" --- \
  report-target-zero /dev/null /dev/null build/bench/torivect-report --target-zero "$work/rows.txt" --- \
  report-table-no-target /dev/null /dev/null build/bench/torivect-report --id id --t0 2,3 --t1 4,5 \
  "$work/target.csv" --- \
  report-table-target /dev/null /dev/null build/bench/torivect-report --id id --t0 2,3 --t1 4,5 \
  --target 6,7 "$work/target.csv" --- \
  report-table-pipe /dev/null /dev/null bash -c "cat \"\$1\" | \"\$2\" --id id --table /dev/stdin" - \
  "$work/rows.csv" build/bench/torivect-report | tee "$work/times"
awk '
  { median[$1] = $2; rss[$1] = $6 }
  END {
    printf "report / baseline: %.2fx (goal at most 1.5x)\n", median["report"] / median["baseline"]
    printf "report with --csv --svg --html / baseline: %.2fx\n",
      median["report-all-outputs"] / median["baseline"]
    printf "peak memory: report %.1f MB, with all outputs %.1f MB, baseline %.1f MB (goal at most 64 MB)\n",
      rss["report"] / 1024, rss["report-all-outputs"] / 1024, rss["baseline"] / 1024
    printf "table / batch file: %.2fx (columns by number), with --id %.2fx (goal at most 1.5x)\n",
      median["report-table"] / median["report"], median["report-table-id"] / median["report"]
    printf "peak memory of the table: %.1f MB, with --id %.1f MB, from a pipe %.1f MB (goal at most 64 MB)\n",
      rss["report-table"] / 1024, rss["report-table-id"] / 1024, rss["report-table-pipe"] / 1024
    printf "target-based analysis / none: %.2fx batch file (--target-zero), %.2fx table (--target) (goal at most 2x)\n",
      median["report-target-zero"] / median["report"],
      median["report-table-target"] / median["report-table-no-target"]
    printf "peak memory with a target: batch file %.1f MB, table %.1f MB (goal at most 64 MB)\n",
      rss["report-target-zero"] / 1024, rss["report-table-target"] / 1024
  }' "$work/times"
