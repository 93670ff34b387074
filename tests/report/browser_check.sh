#!/usr/bin/env bash
# The HTML page in a real browser (headless Chromium): a screenshot whose three plot regions
# are not blank and hold the point colour, and a PDF printed on A4 with the page count the
# page's print rules promise (3), read with pdfinfo.
#   browser_check.sh TORIVECT_REPORT DOCS_DIR
set -euo pipefail
report=$1
docs=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$report" --header --html "$work/report.html" "$docs/report-example.txt" >/dev/null

browser=(chromium --headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)
# The sandbox cannot start as root; everyone else keeps it.
if [ "$(id -u)" = 0 ]; then
  browser+=(--no-sandbox)
fi

"${browser[@]}" --user-data-dir="$work/profile-shot" --window-size=1600,1400 \
  --screenshot="$work/shot.png" "file://$work/report.html" >"$work/shot.log" 2>&1 ||
  { cat "$work/shot.log"; exit 1; }
# On screen the plots stand side by side at the top, each 520 x 600 CSS pixels; the regions
# are their plot areas, without the titles and legends.
python3 "$here/png_regions.py" "$work/shot.png" 0072B2 \
  20,40,500,480 550,40,1030,480 1080,40,1560,480

"${browser[@]}" --user-data-dir="$work/profile-pdf" --no-pdf-header-footer \
  --print-to-pdf="$work/report.pdf" "file://$work/report.html" >"$work/pdf.log" 2>&1 ||
  { cat "$work/pdf.log"; exit 1; }
info=$(pdfinfo "$work/report.pdf")
pages=$(echo "$info" | awk '/^Pages:/ { print $2 }')
size=$(echo "$info" | grep '^Page size:')
echo "printed: $pages pages, $size"
if [ "$pages" != 3 ] || ! echo "$size" | grep -q '(A4)'; then
  echo "the printed page should be 3 A4 pages"
  exit 1
fi
