#!/usr/bin/env bash
# Every source file below the source directory is built: the libraries list their sources
# instead of globbing them, so a file added to a folder but not to its CMakeLists.txt would be
# left out without a word (a file only one platform compiles, or a part nothing links yet).
# Each FOLDER/NAME.cpp must be named in FOLDER/CMakeLists.txt, a file at the top in the
# top CMakeLists.txt; comments do not count.
#   listed_sources.sh SOURCE_DIR
set -euo pipefail
cd "$1"
status=0
while read -r file; do
  file=${file#./}
  folder=$(dirname "$file")
  name=$(basename "$file")
  list=$folder/CMakeLists.txt
  [ "$folder" != . ] || list=CMakeLists.txt
  if ! sed 's/#.*//' "$list" 2>/dev/null | tr -s ' \t()' '\n' | grep -qxF "$name"; then
    echo "$file: not in the sources of $list" >&2
    status=1
  fi
done < <(find . -type f -name '*.cpp' | sort)
exit $status
