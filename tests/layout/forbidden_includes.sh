#!/usr/bin/env bash
# folder_includes.sh fails on an include that the allowed list does not admit, and names it by
# file and line: each row adds one line to a file of a copy of the source tree (a new file in
# a new folder where the file does not exist) and runs the check on the copy, with the allowed
# list and, where the row has one, an extra allowed edge. Reports every row that does not get
# its verdict: "allowed", "circle", or the message the include must get.
#   forbidden_includes.sh CHECK SOURCE_DIR ALLOWED_LIST
set -euo pipefail
check=$1
src=$2
allowed=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
while IFS='|' read -r file added extra verdict; do
  rm -rf "$work/src"
  cp -R "$src" "$work/src"
  mkdir -p "$(dirname "$work/src/$file")"
  printf '%s\n' "$added" >>"$work/src/$file"
  line=$(wc -l <"$work/src/$file")
  { cat "$allowed"; printf '%s\n' "$extra"; } >"$work/allowed"
  status=0
  bash "$check" "$work/src" "$work/allowed" >/dev/null 2>"$work/err" || status=$?
  case $verdict in
  allowed) want_status=0 want_err="" ;;
  circle) want_status=1 want_err="include circle between source folders:" ;;
  *) want_status=1 want_err="$file:$line: $verdict" ;;
  esac
  if [ "$status" -ne "$want_status" ] || { [ -n "$want_err" ] && ! grep -qF -- "$want_err" "$work/err"; } ||
    { [ -z "$want_err" ] && [ -s "$work/err" ]; }; then
    echo "FAILED: $file + '$added' (extra edge '$extra'): want status $want_status and" \
      "'${want_err:-nothing on standard error}', got status $status and:" >&2
    sed 's/^/    /' "$work/err" >&2
    failed=1
  fi
done <<'ROWS'
report/cohort.cpp|#include "dialogs/run_state.h"||report may not include dialogs (it may include astig, textio)
report/report_main.cpp|#include "menu/main_menu.h"||report may not include menu
report/cohort.cpp|#include <dialogs/run_state.h>||report may not include dialogs
astig/double_angle.h|#include "textio/console.h"||astig may not include textio (it may include no other folder)
textio/console.h|#include "dialogs/run_state.h"||textio may not include dialogs
dialogs/choice_prompt.cpp|#include "menu/main_menu.h"||dialogs may not include menu
menu/main_menu.cpp|#include "report/cohort.h"||menu may not include report
main.cpp|  #  include  "report/cohort.h"  // spaced||. may not include report
platform/io.h|#include "textio/console.h"||platform may not include textio
report/cohort.cpp|#include "astig/lens.h"||allowed
report/cohort.cpp|// #include "dialogs/run_state.h"||allowed
report/cohort.cpp|#include "report/cohort.h"||allowed
report/cohort.cpp|#include <sys/types.h>||allowed
astig/lens.h|#include "dialogs/run_state.h"|astig dialogs|circle
ROWS
exit $failed
