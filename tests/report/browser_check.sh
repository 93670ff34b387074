#!/usr/bin/env bash
# The HTML page in a real browser (headless Chromium): screenshots at two window widths whose
# three plot regions are not blank and hold the point colour, and a PDF printed on A4 with the
# page count the page's print rules promise (2: the title and the plots, then the table and
# the bar chart), read with pdfinfo.
#   browser_check.sh TORIVECT_REPORT DOCS_DIR
set -euo pipefail
report=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
docs=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Run in docs, so that the file line of the title block is short and stays one line.
(cd "$docs" && "$report" --header --html "$work/report.html" report-example.txt >/dev/null)

browser=(chromium --headless --disable-gpu --disable-quic --no-first-run
  --disable-background-networking --disable-component-update --disable-sync)
# The sandbox cannot start as root; everyone else keeps it.
if [ "$(id -u)" = 0 ]; then
  browser+=(--no-sandbox)
fi

# The regions of the three plots in a window WIDTH pixels wide, by the page's screen rules:
# the title block is 116 pixels high (fixed line heights); below it a grid, 16 pixels from
# each side, of columns at least 360 wide with gaps of 16, as many as fit (3 at 1280; 2 at 900
# and 800, so the change plot starts a second row); each plot is its column's width at 520:600,
# with a caption of 24 and a gap of 16 below. A region is the square inside the plot's outer
# ring (its centre at 260,262 of 520 x 600, radius 200), 140 on each side of the centre,
# without the titles and legends.
regions() {
  awk -v width="$1" 'BEGIN {
    content = width - 32
    columns = int((content + 16) / 376); if (columns < 1) columns = 1
    column = (content - 16 * (columns - 1)) / columns
    scale = column / 520
    pitch = column * 600 / 520 + 24 + 16
    for (k = 0; k < 3; ++k) {
      x = 16 + (k % columns) * (column + 16)
      y = 116 + int(k / columns) * pitch
      printf "%d,%d,%d,%d ", x + 120 * scale, y + 122 * scale, x + 400 * scale, y + 402 * scale
    }
  }'
}

# Windows tall enough for the whole page, so no scroll bar narrows them.
for width in 1280 900 800; do
  "${browser[@]}" --user-data-dir="$work/profile-shot-$width" --window-size="$width,3000" \
    --screenshot="$work/shot-$width.png" "file://$work/report.html" >"$work/shot.log" 2>&1 ||
    { cat "$work/shot.log"; exit 1; }
  echo "window $width pixels wide:"
  # shellcheck disable=SC2046 # the regions are words of their own
  python3 "$here/png_regions.py" "$work/shot-$width.png" 0072B2 $(regions "$width")
done

"${browser[@]}" --user-data-dir="$work/profile-pdf" --no-pdf-header-footer \
  --print-to-pdf="$work/report.pdf" "file://$work/report.html" >"$work/pdf.log" 2>&1 ||
  { cat "$work/pdf.log"; exit 1; }
info=$(pdfinfo "$work/report.pdf")
pages=$(echo "$info" | awk '/^Pages:/ { print $2 }')
size=$(echo "$info" | grep '^Page size:')
echo "printed: $pages pages, $size"
if [ "$pages" != 2 ] || ! echo "$size" | grep -q '(A4)'; then
  echo "the printed page should be 2 A4 pages"
  exit 1
fi
