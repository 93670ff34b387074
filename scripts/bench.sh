#!/usr/bin/env bash
# The performance figures of TORIVECT, each as a ratio against a baseline measured in the same
# run. Not a test: nothing here decides a build or a test result.
#
#   scripts/bench.sh              all figures
#   RUNS=21 scripts/bench.sh      more timed runs per figure (default 11, at least 10)
#   BENCH_ONLY="menu batch" ...   only some groups: menu, huge, number, datafile, batch,
#                                 writes, reader
#
# Whole-process times are the median of RUNS alternating runs (bench/run_alternating: each
# command started directly, no shell, wall clock around spawn and wait; the order of the
# commands is reversed every other round). Peak memory is /usr/bin/time -v's maximum resident
# set size of one run. Write calls are counted with strace. The long-line files live in a
# scratch directory under /tmp that is removed at the end.
#
# Goals as judged in the summary: long lines no slower than wc -l over the same file ("about
# 1" for the lines of 1e9 characters is taken as at most 1.25), peak memory at most 8 MiB, the
# 2000-row batch run at most 1.0 of the fscanf baseline and at most 1.0 of the lean C program
# (fscanf, sinl/cosl/atanl, fprintf; medians over 5 * RUNS runs), at most 8 write calls for
# the output file, readRealRow at least half of std::from_chars.
#
# torivect-report has its own benches beside this one: bench/report_bench.sh (10^6 rows
# against a lean C++ baseline) and bench/report_vs_scripts.sh (10^3 to 10^7 rows against a
# pandas and an R script computing the same summary).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

RUNS=${RUNS:-11}
if [ "$RUNS" -lt 10 ]; then
  echo "RUNS must be at least 10" >&2
  exit 2
fi
BENCH_ONLY=${BENCH_ONLY:-"menu huge number datafile batch writes reader"}
wants() { [[ " $BENCH_ONLY " == *" $1 "* ]]; }

# Tools: the benchmark library, strace and GNU time, from Debian's packages when missing.
packages=(cmake ninja-build g++ libbenchmark-dev strace time jq)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y "${missing[@]}"
fi

echo "== building (preset bench)"
cmake --preset bench >/dev/null
cmake --build --preset bench --target torivect torivect_bench baseline_batch lean_batch \
  read_floor make_rows run_alternating >/dev/null
build="$root/build/bench"
torivect="$build/torivect"
bench="$build/bench"

work=$(mktemp -d /tmp/torivect-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT
cd "$work"

summary=()
# record NAME MEASURED BASELINE RATIO GOAL MET
record() { summary+=("$(printf '%-44s %-14s %-14s %-8s %-12s %s' "$@")"); }

# ratio A B: A / B with three decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }
# le A B: "yes" when A <= B.
le() { awk -v a="$1" -v b="$2" 'BEGIN { print (a <= b) ? "yes" : "NO" }'; }
ms() { awk -v s="$1" 'BEGIN { printf "%.1f ms", s * 1000 }'; }

# As root the timed runs get a higher scheduling priority (nice -10), so that other work on
# the machine disturbs them less; both sides of every ratio run alike.
priority=()
if [ "$(id -u)" -eq 0 ]; then
  priority=(nice -n -10)
fi

# alternate ARGS...: run_alternating with RUNS rounds; its lines go to alt.txt and are shown.
alternate() {
  "${priority[@]}" "$bench/run_alternating" --runs "$RUNS" --warmup 1 -- "$@" >alt.txt
  sed 's/^/   /' alt.txt
}
# field NAME COLUMN: a column of alt.txt (2 median, 5 exit status).
field() { awk -v n="$1" -v c="$2" '$1 == n { print $c }' alt.txt; }

# peak_kib INPUT PROGRAM...: maximum resident set size of one run, in KiB.
peak_kib() {
  local input=$1
  shift
  /usr/bin/time -v "$@" <"$input" >/dev/null 2>time.txt || true
  awk -F: '/Maximum resident set size/ { gsub(/ /, "", $2); print $2 }' time.txt
}

# expect_end INPUT STATUS TEXT: one run reads INPUT, ends with STATUS, and its standard
# output (STATUS 0) or standard error (otherwise) holds TEXT.
expect_end() {
  local status=0
  "$torivect" <"$1" >out.txt 2>err.txt || status=$?
  if [ "$status" -ne "$2" ] || ! grep -qF "$3" out.txt err.txt; then
    echo "unexpected end of the run on $1: status $status" >&2
    tail -3 err.txt >&2
    exit 1
  fi
}

# blanks N: N blanks on standard output.
blanks() { head -c "$1" /dev/zero | tr '\0' ' '; }

limit=1000000000
memory_goal_kib=8192

if wants menu; then
  echo "== a 300 MB answer line at the main menu, then 4"
  { head -c 300000000 /dev/zero | tr '\0' x; printf '\n4\n'; } >line300.txt
  expect_end line300.txt 0 "TORIVECT collapsed to DOS"
  alternate torivect line300.txt /dev/null "$torivect" --- \
    wc line300.txt /dev/null wc -l --- \
    floor line300.txt /dev/null "$bench/read_floor"
  t=$(field torivect 2)
  w=$(field wc 2)
  f=$(field floor 2)
  r=$(ratio "$t" "$w")
  record "300 MB line at the menu: time vs wc -l" "$(ms "$t")" "$(ms "$w")" "$r" "<= 1" \
    "$(le "$r" 1)"
  record "  (floor: read + memchr, 64 KiB, vs wc -l)" "$(ms "$f")" "$(ms "$w")" \
    "$(ratio "$f" "$w")" "-" "-"
  kib=$(peak_kib line300.txt "$torivect")
  record "300 MB line at the menu: peak memory" "$kib KiB" "8 MiB" \
    "$(ratio "$kib" "$memory_goal_kib")" "<= 1" "$(le "$kib" "$memory_goal_kib")"
  rm -f line300.txt
fi

# long_line_figures LABEL OKFILE BADFILE OKTEXT [OKLINE BADLINE]: the accepted and the
# refused run (OKFILE, BADFILE on standard input), each against wc -l and the read floor over
# the file that holds the long line, and the peak memory of both. That file is the input
# itself, unless OKLINE and BADLINE name the data files the answers open.
long_line_figures() {
  local label=$1 ok=$2 bad=$3 oktext=$4 okline=${5:-$2} badline=${6:-$3}
  expect_end "$ok" 0 "$oktext"
  expect_end "$bad" 2 "Reading more data than the record size (RECL)"
  alternate accepted "$ok" /dev/null "$torivect" --- \
    wc_accepted "$okline" /dev/null wc -l --- \
    floor_accepted "$okline" /dev/null "$bench/read_floor" --- \
    refused "$bad" /dev/null "$torivect" --- \
    wc_refused "$badline" /dev/null wc -l
  local ta wa fa tr wr r kib
  ta=$(field accepted 2)
  wa=$(field wc_accepted 2)
  fa=$(field floor_accepted 2)
  tr=$(field refused 2)
  wr=$(field wc_refused 2)
  r=$(ratio "$ta" "$wa")
  record "$label, 1e9 chars accepted: vs wc -l" "$(ms "$ta")" "$(ms "$wa")" "$r" "about 1" \
    "$(le "$r" 1.25)"
  record "  (same file: time vs the read floor)" "$(ms "$ta")" "$(ms "$fa")" \
    "$(ratio "$ta" "$fa")" "-" "-"
  r=$(ratio "$tr" "$wr")
  record "$label, 1e9+1 refused (RECL): vs wc -l" "$(ms "$tr")" "$(ms "$wr")" "$r" "about 1" \
    "$(le "$r" 1.25)"
  kib=$(peak_kib "$ok" "$torivect")
  record "$label, 1e9 chars: peak memory" "$kib KiB" "8 MiB" \
    "$(ratio "$kib" "$memory_goal_kib")" "<= 1" "$(le "$kib" "$memory_goal_kib")"
  kib=$(peak_kib "$bad" "$torivect")
  record "$label, 1e9+1: peak memory" "$kib KiB" "8 MiB" \
    "$(ratio "$kib" "$memory_goal_kib")" "<= 1" "$(le "$kib" "$memory_goal_kib")"
}

if wants huge; then
  echo "== lines of 1,000,000,000 and 1,000,000,001 characters at the main menu (sparse files)"
  # "x", then NUL bytes (holes) up to the line's length, then the line end and the exit.
  for n in "$limit" "$((limit + 1))"; do
    printf 'x' >"menu$n.txt"
    truncate -s "$n" "menu$n.txt"
    printf '\n4\n' >>"menu$n.txt"
  done
  long_line_figures "menu" "menu$limit.txt" "menu$((limit + 1)).txt" "TORIVECT collapsed to DOS"
  rm -f menu*.txt
fi

if wants number; then
  echo "== the same lengths at a number prompt: blanks, then 1.5 (over-refraction sphere)"
  # Menu 1; sphere: the long line; cylinder 0 (no axis); the second lens 0, 0; exit 3.
  for n in "$limit" "$((limit + 1))"; do
    { printf '1\n'; blanks "$((n - 3))"; printf '1.5\n0\n0\n0\n3\n'; } >"number$n.txt"
  done
  long_line_figures "number prompt" "number$limit.txt" "number$((limit + 1)).txt" \
    "TORIVECT collapsed to DOS"
  rm -f number*.txt
fi

if wants datafile; then
  echo "== the same lengths as the one row of a data file: blanks, then 1 90 2 90"
  for n in "$limit" "$((limit + 1))"; do
    { blanks "$((n - 9))"; printf '1 90 2 90\n'; } >"row$n.txt"
    printf '2\n2\n1\nrow%s.txt\n1\nrecords%s.txt\n' "$n" "$n" >"answers$n.txt"
  done
  long_line_figures "data file" "answers$limit.txt" "answers$((limit + 1)).txt" \
    "TORIVECT collapsed to DOS" "row$limit.txt" "row$((limit + 1)).txt"
  rm -f row*.txt answers*.txt records*.txt
fi

if wants batch || wants writes; then
  "$bench/make_rows" >rows.txt
  printf '2\n2\n1\nrows.txt\n2000\nrecords.txt\n' >batch.txt
  expect_end batch.txt 0 "TORIVECT collapsed to DOS"
fi

if wants batch; then
  echo "== a batch run of 2000 rows, whole process, against the fscanf baseline and lean C"
  "$bench/baseline_batch" rows.txt baseline.txt 2000
  "$bench/lean_batch" rows.txt lean.txt 2000
  for records in baseline.txt lean.txt; do
    if ! cmp -s records.txt "$records"; then
      echo "the records of $records differ from the program's" >&2
      exit 1
    fi
  done
  batch_runs=$((RUNS * 5))
  "${priority[@]}" "$bench/run_alternating" --runs "$batch_runs" --warmup 3 -- \
    torivect batch.txt /dev/null "$torivect" --- \
    baseline /dev/null /dev/null "$bench/baseline_batch" rows.txt baseline.txt 2000 --- \
    lean /dev/null /dev/null "$bench/lean_batch" rows.txt lean.txt 2000 >alt.txt
  sed 's/^/   /' alt.txt
  t=$(field torivect 2)
  b=$(field baseline 2)
  r=$(ratio "$t" "$b")
  record "batch run, 2000 rows: vs fscanf baseline" "$(ms "$t")" "$(ms "$b")" "$r" "<= 1.0" \
    "$(le "$r" 1.0)"
  # The fastest runs of each, as a check on the medians when the machine is busy.
  t=$(field torivect 3)
  b=$(field baseline 3)
  record "  (the same, fastest run of each)" "$(ms "$t")" "$(ms "$b")" "$(ratio "$t" "$b")" "-" "-"
  t=$(field torivect 2)
  b=$(field lean 2)
  r=$(ratio "$t" "$b")
  record "batch run, 2000 rows: vs lean C sinl/cosl" "$(ms "$t")" "$(ms "$b")" "$r" "<= 1.0" \
    "$(le "$r" 1.0)"
  t=$(field torivect 3)
  b=$(field lean 3)
  record "  (the same, fastest run of each)" "$(ms "$t")" "$(ms "$b")" "$(ratio "$t" "$b")" "-" "-"
fi

if wants writes; then
  echo "== write calls for the output data file of 2000 records"
  rm -f records.txt
  strace -f -y -e trace=write -o strace.txt "$torivect" <batch.txt >/dev/null
  writes=$(grep -c "records.txt>" strace.txt || true)
  size=$(stat -c %s records.txt)
  record "output file of 2000 records: write calls" "$writes" "8" "$(ratio "$writes" 8)" "<= 8" \
    "$(le "$writes" 8)"
  record "  (output file size, 14 bytes a record)" "$size" "28000" "-" "-" \
    "$([ "$size" -eq 28000 ] && echo yes || echo NO)"
fi

if wants reader; then
  echo "== Google Benchmark: readRealRow vs std::from_chars over the same 2000 rows"
  "$bench/torivect_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
    --benchmark_out=gbench.json --benchmark_out_format=json | sed 's/^/   /'
  rate() {
    jq -r --arg n "$1_median" '.benchmarks[] | select(.name == $n) | .items_per_second' gbench.json
  }
  rr=$(rate BM_readRealRow)
  fc=$(rate BM_fromChars)
  r=$(ratio "$rr" "$fc")
  record "readRealRow throughput vs std::from_chars" \
    "$(awk -v x="$rr" 'BEGIN { printf "%.1f M/s", x / 1e6 }')" \
    "$(awk -v x="$fc" 'BEGIN { printf "%.1f M/s", x / 1e6 }')" "$r" ">= 0.5" "$(le 0.5 "$r")"
fi

echo
echo "== summary (median of $RUNS alternating runs; the batch run uses $((RUNS * 5)))"
printf '%-44s %-14s %-14s %-8s %-12s %s\n' "figure" "measured" "baseline" "ratio" "goal" "met"
for line in "${summary[@]}"; do
  echo "$line"
done
