#!/usr/bin/env bash
# How long headless Chromium takes to render torivect-report's HTML page, by the number of
# rows: a page of N eyes draws each eye as its own point up to kMaxSinglePoints
# (src/report/point_cloud.h) and a density layer past it. For each N the rows of report_rows
# go through `torivect-report --html`, and Chromium renders the page to completion (a
# screenshot of a window 1280 x 3000, the whole page, with the flags of
# tests/report/browser_check.sh). The pages are rendered alternately (bench/run_alternating,
# the whole browser process from start to exit); a line per page gives the median and the
# fastest run, the median's excess over the 4-row page and how the plots are drawn. The load
# average is printed before and after. Not a test.
#   bench/page_render.sh [RUNS] [N...]   (from anywhere; default 7 runs, the sizes below;
#                                        JOBS=4 parallel jobs for building)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-7}
shift || true

# shellcheck source=scripts/install_missing.sh
. scripts/install_missing.sh
install_missing chromium

threshold=$(sed -n "s/.*kMaxSinglePoints = \([0-9']*\);.*/\1/p" src/report/point_cloud.h | tr -d "'")
if [ "$#" -gt 0 ]; then
  sizes=("$@")
else
  # Every size of single points worth telling apart, then the density layer just past the
  # threshold and well past it.
  mapfile -t sizes < <(printf '%s\n' 4 1000 2000 3000 5000 7500 10000 20000 \
    "$((threshold + 1))" 100000 | sort -n -u)
fi

cmake --preset bench >/dev/null
cmake --build --preset bench -j "${JOBS:-4}" --target torivect-report report_rows run_alternating >/dev/null
bench=build/bench/bench
report=build/bench/torivect-report
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

browser=(chromium --headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)
# The sandbox cannot start as root; everyone else keeps it.
if [ "$(id -u)" = 0 ]; then
  browser+=(--no-sandbox)
fi

commands=()
for n in "${sizes[@]}"; do
  "$bench/report_rows" "$n" >"$work/rows-$n.txt"
  "$report" --html "$work/page-$n.html" "$work/rows-$n.txt" >/dev/null
  # A profile of its own per page, kept across its runs, as a reader's browser keeps one.
  commands+=(--- "$n" /dev/null /dev/null "${browser[@]}" --user-data-dir="$work/profile-$n"
    --window-size="1280,3000" --screenshot="$work/shot-$n.png" "file://$work/page-$n.html")
done

echo "kMaxSinglePoints: $threshold; $runs alternating runs after 1 warm-up; $(nproc) cores available"
echo "load average before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
"$bench/run_alternating" --runs "$runs" --warmup 1 -- "${commands[@]:1}" >"$work/times"
echo "load average after: $(cut -d ' ' -f 1-3 /proc/loadavg)"

printf '%8s  %9s  %8s  %8s  %9s  %s\n' rows "page (KB)" median fastest "over 4" "drawn as"
base=$(awk '$1 == 4 { print $2 }' "$work/times")
for n in "${sizes[@]}"; do
  if grep -q -F '(density of the eyes)' "$work/page-$n.html"; then
    drawn="density layer"
  else
    drawn="single points"
  fi
  awk -v n="$n" -v base="$base" -v kb="$(($(stat -c %s "$work/page-$n.html") / 1024))" \
    -v drawn="$drawn" '$1 == n {
      if ($5 != 0) { printf "%8s  browser exit status %s\n", n, $5; exit 1 }
      over = base == "" ? "" : sprintf("%+.3f s", $2 - base)
      printf "%8s  %9d  %6.3f s  %6.3f s  %9s  %s\n", n, kb, $2, $3, over, drawn
    }' "$work/times"
done
