#!/usr/bin/env bash
# Regenerates the seed corpora of the fuzz targets in fuzz/corpus/ (committed; run this only
# when the tests' inputs change):
#   program        the standard input of every transcript test (recorded by the test support
#                  while the suite runs), and batch runs over the scratch files of the target
#                  (a NUL byte separates standard input from the content of the file "in");
#   number_reader  one selector byte (the mix of read operations) and a source: the number
#                  forms of the reader's tests and the decimal strings of the public
#                  conversion data in tests/data/parse-number-fxx (a sample of each file).
#
#   scripts/make_fuzz_seeds.sh [program|number_reader]   (default: both)
#
# Every input the script reads must be there and yield seeds: a missing data file, or one
# from which no decimal string is taken, ends the script with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(program number_reader)
program=fuzz/corpus/program
reader=fuzz/corpus/number_reader
wants() {
  local t
  for t in "${targets[@]}"; do
    [ "$t" = "$1" ] && return 0
  done
  return 1
}
die() {
  echo "make_fuzz_seeds.sh: $*" >&2
  exit 1
}

if wants program; then
# --- program: the transcript tests' inputs -------------------------------------------------
rm -rf "$program"
mkdir -p "$program"
cmake --preset test >/dev/null
cmake --build --preset test >/dev/null
TORIVECT_RECORD_INPUTS="$PWD/$program" ctest --preset test -LE 'no_sanitize|exhaustive' \
  >/dev/null
# Inputs of a megabyte or more (the long-line tests) only slow the fuzzer down.
find "$program" -type f -size +64k -delete

batch=$'2\n2\n1\n'
seed() { # name, bytes (printf %b escapes)
  printf '%b' "$2" >"$program/$1"
}
seed batch-normal "${batch}in\n2\nout\n\x001 90 2 90\n1.5 10 0.25 100\n"
seed batch-rows "${batch}in\n4\nout\n\x001.25,90,0.5,180\n1.25 90\n0.5 180\n2*1.5 2*90\n4*0\n"
seed batch-nulls "${batch}in\n3\nout\n\x00,2,3,4\n1,,3,4\n1 2 /\n"
seed batch-exceptional "${batch}in\n2\nout\n\x00inf5 6 7\nnan(7F) -Infinity 1e39 -1e-50\n"
seed batch-bad-number "${batch}in\n3\nout\n\x001 90 2 90\n1 90 x 90\n"
seed batch-short "${batch}in\n3\nout\n\x001 90 2 90\n1 90\n"
seed batch-readonly-input "${batch}ro\n1\nout\n\x001 90 2 90\n"
seed batch-readonly-output "${batch}in\n1\nro\n\x001 90 2 90\n"
seed batch-directory "${batch}in\n1\ndir\n\x001 90 2 90\n"
seed batch-same-name "${batch}in\n1\nin\nout\n\x001 90 2 90\n"
seed batch-count-retry "${batch}in\n0\n2001\n-1\n1\nout\n\x001 90 2 90\n"
seed batch-blank-name "${batch}\n1\nout\n\x001 90 2 90\n"
seed batch-missing "${batch}missing\n1\nout\n"
seed batch-crlf "${batch}in\r\n1\r\nout\r\n\x001 90 2 90\r\n"
seed batch-cr-only "${batch}in\n2\nout\n\x001 90 2 90\r1 0 1 0\r"
seed batch-continue-retry "2\n2\nx\n\n1\nin\n1\nout\n\x001 0 1 0\n"
seed batch-exit "2\n2\n2\n"
fi

if wants number_reader; then

# --- number_reader: selector byte + source --------------------------------------------------
rm -rf "$reader"
mkdir -p "$reader"
forms=(
  '  12.5  ' '12.5 abc' '12.5abc' ',' '/' '1,5' '3*1.5' '3*' '0*1' '-2*1' '7' '+7' '007'
  '2147483648' '-2147483647' '-2147483648' '-' '5.' '.5' '1.5D2' '15+2' '12-3' '1e' '1e+'
  '1.5Q3' '1.5.2' '1e39' '-1e39' '1e-50' '.' '-0' '--1' '-e5' 'inf' '-Infinity' 'NaN'
  'nan(7F)' 'nan(' 'nan(7G)' 'infinite' 'nax' '1;2' '-5;' '16777217' '0.1'
  '1.25 90 0.5 180' '1.25,90,0.5,180' $'1.25\t90\t0.5\t180' $'1.25 90\n0.5 180'
  ',2,3,4' '1,,3,4' '1 2 /' '4*0' '2*1.5 2*90' 'inf5 6 7' '1 2 x 4' '200000000*1'
  '200000001*1' $'\xef\xbb\xbf1 2 3 4' $'1\r2\r3\r4\r5' $'\n\n  \t\n7' '1e-45' '7e-46'
  '3.4028235e38' '3.4028236e38' '1.1754942e-38'
)
i=0
for form in "${forms[@]}"; do
  for selector in '\000' '\125' '\252' '\377' '\344'; do
    printf "${selector}%s\n" "$form" >"$reader/form-$i"
    i=$((i + 1))
  done
done
# Up to 40 decimal strings from each public data file, four to a seed: the fourth column of
# the files with bit patterns, the lines that are decimal strings of the others.
seedDecimals() { # base name; the decimal strings on standard input
  local base=$1 list count f
  list=$(mktemp)
  cat >"$list"
  count=$(wc -l <"$list")
  [ "$count" -gt 0 ] || die "no decimal strings taken from $base"
  awk -v n="$count" 'NR % (int(n / 40) + 1) == 0' "$list" | head -n 40 |
    split -l 4 - "$reader/$base-"
  rm -f "$list"
  for f in "$reader/$base"-*; do
    [ -f "$f" ] || die "no seeds written for $base"
    { printf '\000'; cat "$f"; } >"$f.seed"
    mv "$f.seed" "$f"
  done
}
data=tests/data/parse-number-fxx
files=(exponents-near-ixx-extrema freetype-2-7 golang-org-issue-36657 google-wuffs
  lemire-fast-float more-test-cases tencent-rapidjson)
for base in "${files[@]}"; do
  file=$data/$base.txt
  [ -f "$file" ] || die "missing data file $file"
  if grep -qE '^[0-9A-F]{4} [0-9A-F]{8} ' "$file"; then
    awk 'NF == 4 && length($1) == 4 && length($2) == 8 { print $4 }' "$file"
  else
    grep -E '^[-+]?([0-9]+[.]?[0-9]*|[.][0-9]+)([eE][-+]?[0-9]+)?$' "$file" || true
  fi | seedDecimals "$base"
done
fi

for target in "${targets[@]}"; do
  echo "$target seeds: $(find "fuzz/corpus/$target" -type f | wc -l)"
done
