#!/usr/bin/env bash
# The page's tests in headless Chromium: the page against the native programs of the same tree.
#   web/tests/run.sh PAGE TORIVECT TORIVECT_REPORT [--opt-in]
# PAGE is the built torivect.html, TORIVECT and TORIVECT_REPORT the native programs. --opt-in
# types 2,000 random console passes instead of 200. The browser is $CHROMIUM, by default
# Debian's /usr/bin/chromium; puppeteer-core comes from web/package-lock.json (`npm ci` when
# web/node_modules does not have it yet). TORIVECT_PAGE_SEED replays a run's random cases,
# TORIVECT_PAGE_SHOTS keeps the screenshots in a directory.
set -euo pipefail
if [ $# -lt 3 ] || [ $# -gt 4 ] || { [ $# -eq 4 ] && [ "$4" != --opt-in ]; }; then
  echo "usage: $0 PAGE TORIVECT TORIVECT_REPORT [--opt-in]" >&2
  exit 2
fi
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
for file in "$1" "$2" "$3"; do
  [ -f "$file" ] || { echo "$0: no file $file" >&2; exit 2; }
done
TORIVECT_PAGE=$(absolute "$1")
TORIVECT=$(absolute "$2")
TORIVECT_REPORT=$(absolute "$3")
cases=200
[ "${4:-}" = --opt-in ] && cases=2000
export TORIVECT_PAGE TORIVECT TORIVECT_REPORT
export TORIVECT_PAGE_CASES=${TORIVECT_PAGE_CASES:-$cases}
export TORIVECT_PAGE_SEED=${TORIVECT_PAGE_SEED:-$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}
echo "page tests: $TORIVECT_PAGE_CASES console passes, seed $TORIVECT_PAGE_SEED (TORIVECT_PAGE_SEED=$TORIVECT_PAGE_SEED replays them)"

tests=$(cd "$(dirname "$0")" && pwd)
cd "$tests/.."
if [ ! -f node_modules/puppeteer-core/package.json ]; then
  npm ci --no-audit --no-fund
fi
exec node --test "$tests"/*.test.mjs
