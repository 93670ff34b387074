#!/usr/bin/env bash
# torivect-report against what a researcher would write instead: the same summary from the
# same batch file by a vectorised pandas/numpy/scipy script (bench/pandas_summary.py) and a
# base-R script (bench/r_summary.R), at 10^3 to 10^7 rows of bench/report_rows. Not a test.
#
#   bench/report_vs_scripts.sh            (from anywhere; as root or with sudo for the setup)
#   SIZES="1000000" RUNS_LARGE=5 bench/report_vs_scripts.sh
#
# For each size one interleaved run (bench/run_alternating: each command started directly,
# the order reversed every other round) times the report's summary, the report with --csv
# --svg --html, the pandas script, the R script and, for their memory, the summary of the
# rows from a pipe (cat FILE | torivect-report /dev/stdin) and of as many wide rows
# (report_rows --wide: magnitudes from 655.36 to 999.99 D, which the median counts apart)
# from the file and from a pipe; every ratio is of medians from that one run, and the peak
# memory is the largest resident set of its runs. Each timed run with --csv --svg --html
# replaces the files of the run before, as a second report into the same names does: the
# kernel's freeing of the replaced files falls on that run.
# Rounds: RUNS_SMALL (default 11) up to 10^5 rows, RUNS_LARGE (default 5) at 10^6 and
# RUNS_HUGE (default 3) at 10^7, each after one untimed round. Before any timing the scripts
# are checked against the report (bench/check_scripts.sh), so that they compute its figures.
#
# Goals, judged in the summary: the summary at most 0.4x the pandas script and at most 0.3x
# the R script at 10^6 and 10^7 rows; with --csv --svg --html at most 1.0x the pandas
# script at every size; every run of the report in at most 16 MiB.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

SIZES=${SIZES:-"1000 10000 100000 1000000 10000000"}
RUNS_SMALL=${RUNS_SMALL:-11}
RUNS_LARGE=${RUNS_LARGE:-5}
RUNS_HUGE=${RUNS_HUGE:-3}
python=/usr/bin/python3

# The bench's own setup: the scripts' interpreters and libraries come from Debian's packages,
# with the build's tools (the README's commands install none of these).
# shellcheck source=scripts/install_missing.sh
. scripts/install_missing.sh
install_missing cmake ninja-build g++ libbenchmark-dev python3-pandas python3-scipy r-base-core

echo "== building (preset bench)"
cmake --preset bench >/dev/null
cmake --build --preset bench --target torivect-report report_rows run_alternating >/dev/null
report="$root/build/bench/torivect-report"
bench="$root/build/bench/bench"

echo "== the scripts against the report's figures"
bash bench/check_scripts.sh "$report"

work=$(mktemp -d /tmp/torivect-report-vs.XXXXXX)
trap 'rm -rf "$work"' EXIT

summary=()
# row SIZE NAME MEASURED BASELINE RATIO GOAL MET
row() { summary+=("$(printf '%-10s %-40s %-10s %-10s %-7s %-7s %s' "$@")"); }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
le() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "yes" : "NO" }'; }
seconds() { awk -v s="$1" 'BEGIN { printf "%.3f s", s }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f MiB", k / 1024 }'; }
field() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' "$work/alt.txt"; }

priority=()
if [ "$(id -u)" -eq 0 ]; then
  priority=(nice -n -10)
fi

echo "== load before: $(uptime)"
for n in $SIZES; do
  rows="$work/rows$n.txt"
  wide="$work/wide$n.txt"
  "$bench/report_rows" "$n" >"$rows"
  "$bench/report_rows" "$n" --wide >"$wide"
  runs=$RUNS_SMALL
  [ "$n" -lt 1000000 ] || runs=$RUNS_LARGE
  [ "$n" -lt 10000000 ] || runs=$RUNS_HUGE
  echo "== $n rows ($(stat -c %s "$rows") bytes), $runs rounds"
  # shellcheck disable=SC2016 # the pipe's command line expands in its own shell
  "${priority[@]}" "$bench/run_alternating" --runs "$runs" --warmup 1 -- \
    summary /dev/null "$work/summary.txt" "$report" "$rows" --- \
    all-outputs /dev/null "$work/all.txt" "$report" --csv "$work/r.csv" --svg "$work/p" \
    --html "$work/r.html" "$rows" --- \
    pandas /dev/null "$work/pandas.txt" "$python" bench/pandas_summary.py "$rows" --- \
    r /dev/null "$work/r.txt" Rscript bench/r_summary.R "$rows" --- \
    summary-pipe /dev/null "$work/pipe.txt" bash -c 'cat "$1" | "$2" /dev/stdin' - "$rows" \
    "$report" --- \
    wide /dev/null "$work/wide.txt" "$report" "$wide" --- \
    wide-pipe /dev/null "$work/wide-pipe.txt" bash -c 'cat "$1" | "$2" /dev/stdin' - "$wide" \
    "$report" >"$work/alt.txt"
  sed 's/^/   /' "$work/alt.txt"
  for name in summary all-outputs pandas r summary-pipe wide wide-pipe; do
    if [ "$(field "$name" 5)" != 0 ]; then
      echo "$name failed on $n rows (exit status $(field "$name" 5))" >&2
      exit 1
    fi
  done
  s=$(field summary 2)
  a=$(field all-outputs 2)
  p=$(field pandas 2)
  r=$(field r 2)
  big=no
  [ "$n" -lt 1000000 ] || big=yes
  q=$(ratio "$s" "$p")
  row "$n" "summary / pandas" "$(seconds "$s")" "$(seconds "$p")" "$q" \
    "$([ $big = yes ] && echo "<= 0.4" || echo -)" "$([ $big = yes ] && le "$q" 0.4 || echo -)"
  q=$(ratio "$s" "$r")
  row "$n" "summary / R" "$(seconds "$s")" "$(seconds "$r")" "$q" \
    "$([ $big = yes ] && echo "<= 0.3" || echo -)" "$([ $big = yes ] && le "$q" 0.3 || echo -)"
  q=$(ratio "$a" "$p")
  row "$n" "--csv --svg --html / pandas" "$(seconds "$a")" "$(seconds "$p")" "$q" "<= 1.0" \
    "$(le "$q" 1.0)"
  row "$n" "  (--csv --svg --html / R)" "$(seconds "$a")" "$(seconds "$r")" \
    "$(ratio "$a" "$r")" - -
  for name in summary all-outputs summary-pipe wide wide-pipe; do
    kib=$(field "$name" 6)
    row "$n" "peak memory: $name" "$(mib "$kib")" "16 MiB" "$(ratio "$kib" 16384)" "<= 1" \
      "$(le "$kib" 16384)"
  done
  row "$n" "peak memory: pandas, R" "$(mib "$(field pandas 6)")" "$(mib "$(field r 6)")" - - -
  rm -f "$rows" "$wide" "$work/r.csv"
done
echo "== load after: $(uptime)"

echo
echo "== summary (medians of one interleaved run per size)"
printf '%-10s %-40s %-10s %-10s %-7s %-7s %s\n' rows figure measured baseline ratio goal met
for line in "${summary[@]}"; do
  echo "$line"
done
