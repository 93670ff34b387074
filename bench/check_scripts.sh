#!/usr/bin/env bash
# Checks the two yardstick scripts of bench/report_vs_scripts.sh against the report: each
# script that can run here (bench/pandas_summary.py: python3 with pandas and scipy;
# bench/r_summary.R: Rscript) summarises the worked example and the other summary fixtures
# of tests/report/data, whose recorded summaries (*.out) it must give line for line below
# the heading, and the docs' example cohort (docs/report-example.txt, 60 eyes), whose
# summary REPORT writes. A script that cannot run is named as skipped; a difference fails.
#
#   bench/check_scripts.sh REPORT      (from anywhere; REPORT: a built torivect-report)
#
# PYTHON (default /usr/bin/python3, where Debian's python3-pandas installs) and RSCRIPT
# (default Rscript) choose the interpreters.
set -euo pipefail
if [ $# -ne 1 ]; then
  echo "usage: bench/check_scripts.sh REPORT" >&2
  exit 2
fi
report=$(realpath "$1")
cd "$(dirname "$0")/.."
python=${PYTHON:-/usr/bin/python3}
rscript=${RSCRIPT:-Rscript}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

scripts=()
if "$python" -c 'import numpy, pandas, scipy' 2>/dev/null; then
  scripts+=(pandas)
else
  echo "skipped: bench/pandas_summary.py ($python with pandas and scipy is not there)"
fi
if command -v "$rscript" >/dev/null 2>&1; then
  scripts+=(r)
else
  echo "skipped: bench/r_summary.R ($rscript is not there)"
fi

# run SCRIPT ARGS...: the script's summary on standard output.
run() {
  local script=$1
  shift
  case $script in
  pandas) "$python" bench/pandas_summary.py "$@" ;;
  r) "$rscript" bench/r_summary.R "$@" ;;
  esac
}

# below_heading FILE: a summary without its heading (the tool's name, the rows read, what
# was left out) and the blank line that ends it.
below_heading() { awk 'seen { print } /^$/ { seen = 1 }' "$1"; }

"$report" --header docs/report-example.txt >"$work/docs.out"
below_heading "$work/docs.out" >"$work/docs.expected"
cases=()
for name in worked-example two-eyes one-axis; do
  below_heading "tests/report/data/$name.out" >"$work/$name.expected"
  cases+=("$name|$work/$name.expected|tests/report/data/$name.txt")
done
cases+=("docs example|$work/docs.expected|--header docs/report-example.txt")

failed=0
for script in ${scripts[@]+"${scripts[@]}"}; do
  for c in "${cases[@]}"; do
    IFS='|' read -r name expected arguments <<<"$c"
    # shellcheck disable=SC2086 # the arguments are words
    if ! run "$script" $arguments >"$work/got" 2>"$work/err"; then
      echo "FAILED: $script on $name: the script stopped"
      cat "$work/err"
      failed=1
    elif ! diff -u "$expected" "$work/got" >"$work/diff"; then
      echo "FAILED: $script on $name differs from the report (- report, + script):"
      cat "$work/diff"
      failed=1
    else
      echo "same figures: $script on $name"
    fi
  done
done
exit "$failed"
