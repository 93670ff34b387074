#!/usr/bin/env bash
# The folders below the source directory include each other only along the allowed edges:
# every '#include "FOLDER/..."' (or <FOLDER/...>) in a file of another folder is an edge
# between the two folders, and each edge must be in the list of allowed ones. A file at the
# top (main.cpp) counts as the folder ".". The edges found must also sort into layers (tsort
# names a loop and fails otherwise), so that a list that admits a circle fails too. Prints the
# edges it found; names each include that is not allowed by its file and line.
#   folder_includes.sh SOURCE_DIR ALLOWED_LIST
set -euo pipefail
src=$1
allowed=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$2" | awk '{ print $1 " " $2 }' | sort -u)
cd "$src"
# "FROM TO FILE:LINE" for every include of another folder (one that exists below SOURCE_DIR).
folders=$(find . -mindepth 1 -maxdepth 1 -type d | sed 's|^\./||' | tr '\n' ' ')
includes=$(
  # shellcheck disable=SC2016 # the awk program's own $0
  find . -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
    xargs -0 -r awk -v folders="$folders" '
      BEGIN { n = split(folders, list, " "); for (i = 1; i <= n; i++) folder[list[i]] = 1 }
      /^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^<>"\/]*\// {
        to = $0
        sub(/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]/, "", to)
        sub(/\/.*/, "", to)
        file = FILENAME
        sub(/^\.\//, "", file)
        from = file
        if (!sub(/\/[^\/]*$/, "", from)) from = "."
        if (to != from && (to in folder)) print from " " to " " file ":" FNR
      }'
)
edges=$(printf '%s\n' "$includes" | awk 'NF { print $1 " " $2 }' | sort -u)
printf '%s\n' "$edges"
status=0
while read -r from to where; do
  [ -n "$from" ] || continue
  if ! grep -qxF "$from $to" <<<"$allowed"; then
    may=$(awk -v f="$from" '$1 == f { printf "%s%s", sep, $2; sep = ", " }' <<<"$allowed")
    echo "$where: $from may not include $to (it may include ${may:-no other folder})" >&2
    status=1
  fi
done <<<"$includes"
if ! loops=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loops" ]; then
  echo "include circle between source folders:" >&2
  printf '%s\n' "$loops" >&2
  status=1
fi
exit $status
