#!/usr/bin/env bash
# The folders below the source directory include each other without a circle: every
# '#include "FOLDER/..."' in a file of another folder is an edge between the two folders, and
# the edges must sort into layers (tsort names a loop and fails otherwise). A file at the top
# (main.cpp) counts as the folder ".". Prints the edges it found.
#   folder_includes.sh SOURCE_DIR
set -euo pipefail
src=$1
cd "$src"
edges=$(
  find . -type f \( -name '*.h' -o -name '*.cpp' \) | sort | while read -r file; do
    from=$(dirname "${file#./}")
    sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"/]*\)\/[^"]*".*/\1/p' "$file" |
      while read -r to; do
        if [ "$to" != "$from" ] && [ -d "$to" ]; then
          echo "$from $to"
        fi
      done
  done | sort -u
)
printf '%s\n' "$edges"
if ! loops=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "include circle between source folders:" >&2
  printf '%s\n' "$loops" >&2
  exit 1
fi
