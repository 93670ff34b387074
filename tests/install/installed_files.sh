#!/usr/bin/env bash
# `cmake --install` into a scratch root with DESTDIR and prefix /usr must put exactly these
# files there, with these modes: the programs, their manual pages, and the README, docs/, the
# licence, the copyright file and the Debian changelog as documentation. The installed
# program must run from there.
# With the report's figure module, its path below the prefix is the fourth argument, and an
# installed report writes a PDF through it. With the page (TORIVECT_WEB_PAGE), the fifth is 1.
#   installed_files.sh BUILD_DIR SOURCE_DIR WITH_REPORT(0|1) [FIGURE_MODULE] [WITH_PAGE(0|1)]
set -euo pipefail
build=$1
source=$2
with_report=$3
figure_module=${4:-}
with_page=${5:-0}

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

expected=$(
  {
    echo "755 usr/bin/torivect"
    echo "644 usr/share/man/man1/torivect.1"
    echo "644 usr/share/doc/torivect/README.md"
    echo "644 usr/share/doc/torivect/LICENSE"
    echo "644 usr/share/doc/torivect/copyright"
    echo "644 usr/share/doc/torivect/changelog"
    (cd "$source/docs" && find . -type f) | sed 's|^\./|644 usr/share/doc/torivect/docs/|'
    if [ "$with_report" = 1 ]; then
      echo "755 usr/bin/torivect-report"
      echo "644 usr/share/man/man1/torivect-report.1"
    fi
    if [ -n "$figure_module" ]; then
      echo "644 usr/$figure_module"
    fi
    if [ "$with_page" = 1 ]; then
      echo "644 usr/share/torivect/torivect.html"
    fi
  } | sort -k2
)
actual=$(cd "$root" && find . ! -type d -printf '%m %P\n' | sort -k2)
if [ "$actual" != "$expected" ]; then
  echo "installed files differ from the expected list (- expected, + installed):"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

# The installed copy is the program: the menu, then its exit through "4", status 0.
status=0
printf '4\n' | "$root/usr/bin/torivect" >"$root/out" 2>"$root/err" || status=$?
printf ' TORIVECT collapsed to DOS\r\n  \r\n  \r\n  \r\n  \r\n  \r\n  \r\n' >"$root/want"
if [ "$status" != 0 ] || [ -s "$root/err" ] ||
  ! tail -c "$(stat -c %s "$root/want")" "$root/out" | cmp -s - "$root/want"; then
  echo "the installed program did not end through the exit screen (status $status)"
  exit 1
fi
# The installed report finds its figure module in the installed tree, not in the build.
if [ -n "$figure_module" ]; then
  printf '1 90 2 90\n' >"$root/rows.txt"
  if ! (cd "$root" && usr/bin/torivect-report --pdf p rows.txt >/dev/null 2>"$root/err") ||
    [ -s "$root/err" ] || ! head -c 5 "$root/p-t0.pdf" | grep -q '^%PDF-'; then
    echo "the installed torivect-report wrote no PDF:"
    cat "$root/err"
    exit 1
  fi
fi
echo "installed: $(echo "$actual" | wc -l) files"
