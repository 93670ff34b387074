#!/usr/bin/env bash
# Every SVG and the HTML page of a run are well-formed XML (xmllint --noout), for a small
# cohort with ellipses, one without (singular), one past the single-point limit (the
# density layer), and two groups, each file a group; the small cohort once more with readings'
# names and a title that XML must escape; and the target-based figures of the first and the
# third.
#   well_formed.sh TORIVECT_REPORT XMLLINT DATA_DIR
# A cross build names the emulator that runs the tool in TORIVECT_REPORT_EMULATOR.
set -euo pipefail
read -r -a report <<<"${TORIVECT_REPORT_EMULATOR:-}"
report+=("$1")
xmllint=$2
data=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk 'BEGIN { for (i = 0; i < 25000; i++) printf "%d.%02d %d %d.%02d %d\n", i % 4, i % 100, i % 181, (i * 7) % 3, (i * 3) % 100, (i * 11) % 181 }' \
  >"$work/large.txt"
status=0
checked=0
# Counts each file named and says which are not well-formed.
check() {
  local file
  for file in "$@"; do
    checked=$((checked + 1))
    if ! "$xmllint" --noout "$file"; then
      echo "not well-formed: $(basename "$file")"
      status=1
    fi
  done
}
for name in worked-example one-axis large named; do
  input="$data/$name.txt"
  [ -f "$input" ] || input="$work/$name.txt"
  options=()
  if [ "$name" = named ]; then
    input="$data/worked-example.txt"
    options=(--names $'<a> & b,c\td,e>' --title 'T <1> & 2')
  fi
  "${report[@]}" "${options[@]}" --svg "$work/$name" --html "$work/$name.html" "$input" >/dev/null
  check "$work/$name"-{t0,t1,change,histogram,cumulative}.svg "$work/$name.html"
done
"${report[@]}" --group-per-file --svg "$work/grouped" --html "$work/grouped.html" \
  "$data/groups-a.txt" "$data/groups-b.txt" >/dev/null
check "$work/grouped"-{t0,t1,change,histogram,cumulative}.svg "$work/grouped.html"
# The target-based figures, with single points and past the limit (their density layers).
for name in worked-example large; do
  input="$data/$name.txt"
  [ -f "$input" ] || input="$work/$name.txt"
  "${report[@]}" --target-zero --svg "$work/$name-target" --html "$work/$name-target.html" \
    "$input" >/dev/null
  check "$work/$name-target"-{t0,t1,change,histogram,cumulative,tia,sia,dv,tia-sia,angle-of-error}.svg \
    "$work/$name-target.html"
done
[ $status = 0 ] && echo "well-formed: $checked files"
exit $status
