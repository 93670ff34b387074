#!/usr/bin/env bash
# Every manual page passes `mandoc -T lint` without a single message, and names the release
# of the build in its title line.
#   manual_pages.sh MANDOC VERSION PAGE...
set -uo pipefail
mandoc=$1
version=$2
shift 2
status=0
for page in "$@"; do
  out=$("$mandoc" -T lint "$page" 2>&1)
  if [ -n "$out" ]; then
    echo "$page: mandoc -T lint reports:"
    echo "$out"
    status=1
  fi
  if ! grep -q "^\.TH .* \"torivect $version\"" "$page"; then
    echo "$page: the title line does not name torivect $version"
    status=1
  fi
done
exit $status
