#!/usr/bin/env bash
# The HTML page in a real browser (headless Chromium): screenshots at three window widths whose
# three plot regions are not blank and hold the point colour, whose histograms below the plots
# hold the colours of t0, t1 and the change, and whose t1 plot shows its small centroid
# ellipse (0.13 by 0.11 D on the shared 5 D scale) round its centroid marker: pixels of the
# ellipse colour between the marker's reach and the ellipse's, so an ellipse under the marker
# fails. Then a PDF printed on A4 with the page count the page's print rules promise (3: the
# title and the plots, the table, the two histograms), read with pdfinfo, each histogram whole
# on the last page, read with pdftotext. Then a grouped page (two groups, tests/report/data):
# its plot regions hold the colours of both groups, and in print the title and the three
# plots fill the first page, and each of its four tables (t0, t1, change, the two-sample
# tests) stands whole on one page after it.
# Last a page with a target (the worked example of tests/report/data/target): five A4 pages,
# the target's five figures on the second, each of its tables whole on one page.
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

# Where plot K (0 to 2) stands in a window WIDTH pixels wide, by the rules above: "X Y SCALE",
# its top left corner and its pixels per unit of the plot's 520.
plot_frame() {
  awk -v width="$1" -v k="$2" 'BEGIN {
    content = width - 32
    columns = int((content + 16) / 376); if (columns < 1) columns = 1
    column = (content - 16 * (columns - 1)) / columns
    pitch = column * 600 / 520 + 24 + 16
    printf "%f %f %f\n", 16 + (k % columns) * (column + 16), 116 + int(k / columns) * pitch, column / 520
  }'
}

# The t1 plot's centroid, its marker's and its ellipse's reach, in the plot's units.
read -r cx cy marker ellipse < <(python3 "$here/centroid_geometry.py" "$work/report.html" t1)
echo "t1 centroid at $cx,$cy: marker reaches $marker, the centroid ellipse $ellipse"

# Windows tall enough for the whole page, so no scroll bar narrows them.
for width in 1280 900 800; do
  "${browser[@]}" --user-data-dir="$work/profile-shot-$width" --window-size="$width,4000" \
    --screenshot="$work/shot-$width.png" "file://$work/report.html" >"$work/shot.log" 2>&1 ||
    { cat "$work/shot.log"; exit 1; }
  echo "window $width pixels wide:"
  # Below the plots (the change plot ends the last row) only the histograms hold these colours;
  # they stand within the window, at most 760 wide.
  read -r x y scale < <(plot_frame "$width" 2)
  below=$(awk -v w="$width" -v y="$y" -v s="$scale" \
    'BEGIN { r = w - 16; if (r > 776) r = 776; printf "16,%d,%d,3990", y + 640 * s, r }')
  # shellcheck disable=SC2046 # the regions are words of their own
  python3 "$here/png_regions.py" "$work/shot-$width.png" 0072B2 $(regions "$width")
  python3 "$here/png_regions.py" "$work/shot-$width.png" 0072B2,E69F00,009E73 "$below"
  # The ring between the marker and the ellipse, in screen pixels: the marker's reach plus
  # half a pixel of smoothing, the ellipse's plus one.
  read -r x y scale < <(plot_frame "$width" 1)
  ring=$(awk -v x="$x" -v y="$y" -v s="$scale" -v cx="$cx" -v cy="$cy" -v m="$marker" \
    -v e="$ellipse" 'BEGIN { printf "%.2f,%.2f,%.2f,%.2f", x + cx * s, y + cy * s, m * s + 0.5, e * s + 1 }')
  python3 "$here/png_regions.py" --ring "$work/shot-$width.png" D55E00 "$ring" 6
done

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
# Each histogram whole on the last page: its heading, its last class and its axis's name.
pdftotext -f 3 -l 3 -layout "$work/report.pdf" - >"$work/report-3.txt"
for text in "Astigmatism by magnitude" "Cumulative astigmatism by magnitude" "> 2.00" "all"; do
  grep -q -F -- "$text" "$work/report-3.txt" ||
    { echo "the last printed page lacks \"$text\""; exit 1; }
done
if [ "$(grep -c -F "magnitude of the astigmatism (D)" "$work/report-3.txt")" != 2 ]; then
  echo "the last printed page should hold both histograms whole"
  exit 1
fi
echo "histograms: whole on page 3"

# The grouped page: two groups of 5 and 6 eyes, each file a group. Its title block has the
# same three lines, and with two groups the plots keep their 520:600.
(cd "$here/data" && "$report" --group-per-file --group-name A --group-name B \
  --html "$work/grouped.html" groups-a.txt groups-b.txt >/dev/null)
for width in 1280 800; do
  "${browser[@]}" --user-data-dir="$work/profile-grouped-$width" --window-size="$width,3000" \
    --screenshot="$work/grouped-$width.png" "file://$work/grouped.html" >"$work/shot.log" 2>&1 ||
    { cat "$work/shot.log"; exit 1; }
  echo "grouped page, window $width pixels wide:"
  # shellcheck disable=SC2046 # the regions are words of their own
  python3 "$here/png_regions.py" "$work/grouped-$width.png" 0072B2,D55E00 $(regions "$width")
done

"${browser[@]}" --user-data-dir="$work/profile-grouped-pdf" --no-pdf-header-footer \
  --print-to-pdf="$work/grouped.pdf" "file://$work/grouped.html" >"$work/pdf.log" 2>&1 ||
  { cat "$work/pdf.log"; exit 1; }
pages=$(pdfinfo "$work/grouped.pdf" | awk '/^Pages:/ { print $2 }')
echo "grouped page printed: $pages pages"
# Each printed page as text, its lines without their leading blanks.
for p in $(seq 1 "$pages"); do
  pdftotext -f "$p" -l "$p" -layout "$work/grouped.pdf" - | sed 's/^ *//' >"$work/page-$p.txt"
done
for title in "Astigmatism at t0 (plus cylinder)" "Astigmatism at t1 (plus cylinder)" \
  "Change of astigmatism (plus cylinder)"; do
  grep -q -F "$title" "$work/page-1.txt" ||
    { echo "the first printed page lacks the plot \"$title\""; exit 1; }
done
# Each table: its title line and its last line on one page, after the first.
for table in "t0|Hotelling p" "t1|Hotelling p" "change|Hotelling p" \
  "two-sample tests|Welch p (two-sided)"; do
  title=${table%%|*}
  last=${table#*|}
  first=0
  for p in $(seq 2 "$pages"); do
    if grep -q -E "^$title +(pooled|t0) " "$work/page-$p.txt"; then
      first=$p
      break
    fi
  done
  if [ "$first" = 0 ]; then
    echo "no printed page after the first holds the table \"$title\""
    exit 1
  fi
  # The table's last line follows its title on the same page.
  if ! sed -n -E "/^$title +(pooled|t0) /,\$p" "$work/page-$first.txt" | grep -q -F "$last"; then
    echo "the table \"$title\" is cut across printed pages"
    exit 1
  fi
  echo "table \"$title\": whole on page $first"
done

# The page with a target.
(cd "$here/data/target" && "$report" --id eye_id --t0 pre_cyl,pre_axis --t1 post_cyl,post_axis \
  --target target_cyl,target_axis --html "$work/target.html" target-example.csv >/dev/null)
"${browser[@]}" --user-data-dir="$work/profile-target-pdf" --no-pdf-header-footer \
  --print-to-pdf="$work/target.pdf" "file://$work/target.html" >"$work/pdf.log" 2>&1 ||
  { cat "$work/pdf.log"; exit 1; }
pages=$(pdfinfo "$work/target.pdf" | awk '/^Pages:/ { print $2 }')
echo "page with a target printed: $pages pages"
if [ "$pages" != 5 ]; then
  echo "the printed page with a target should be 5 A4 pages"
  exit 1
fi
for p in $(seq 1 "$pages"); do
  pdftotext -f "$p" -l "$p" -layout "$work/target.pdf" - | sed 's/^ *//' >"$work/target-$p.txt"
done
for title in "TIA, target-induced astigmatism" "SIA, surgically induced astigmatism" \
  "DV, difference vector" "Angle of error (4 eyes)" "|SIA| against |TIA|"; do
  grep -q -F "$title" "$work/target-2.txt" ||
    { echo "the second printed page lacks the figure \"$title\""; exit 1; }
done
for table in "target-based analysis|FI = FE / |TIA|" \
  "target-based figures||DV| at most 1.00 D (%)" "angle of error (deg)|45 and above"; do
  title=${table%%|*}
  last=${table#*|}
  found=0
  for p in $(seq 3 "$pages"); do
    if grep -q -F "$title" "$work/target-$p.txt" &&
      sed -n "/^$title/,\$p" "$work/target-$p.txt" | grep -q -F "$last"; then
      found=$p
      break
    fi
  done
  if [ "$found" = 0 ]; then
    echo "the table \"$title\" is not whole on one printed page"
    exit 1
  fi
  echo "table \"$title\": whole on page $found"
done
