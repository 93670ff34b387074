#!/usr/bin/env bash
# The program fuzz target keeps every file it opens inside its scratch directory: names that
# lead out of it (absolute, "..", through a directory and back up) are typed as the input and
# as the output name of a batch run. Nothing may appear outside the scratch directories, all
# of which the driver removes again.
#   confinement_test.sh FUZZ_PROGRAM [LOG]
set -euo pipefail
program=$1
log=${2:-/dev/null}

outside=$(mktemp -d /tmp/tvfz.XXXXXX)
loose=/tmp/tvfz-x-$$
trap 'rm -rf "$outside" "$loose"' EXIT
mkdir "$outside/base" "$outside/inputs" "$outside/run"
names=("$outside/abs" "../up" "../../up2" "dir/../../through" "a/../../x" "$loose" "/tmp/x")
[ -e /tmp/x ] && had_tmp_x=1 || had_tmp_x=0
i=0
for name in "${names[@]}"; do
  for use in input output; do
    if [ $use = input ]; then answers="2\n2\n1\n$name\n1\nout\n"; else answers="2\n2\n1\nin\n1\n$name\n"; fi
    { printf "$answers"; printf '\0'; printf '1 90 2 90\n'; } >"$outside/inputs/$i"
    i=$((i + 1))
  done
done
if ! (cd "$outside/run" && TMPDIR=$outside/base "$program" "$outside"/inputs/* >"$log" 2>&1); then
  echo "the confinement inputs failed a check of the fuzz driver (log: $log)" >&2
  exit 1
fi
left=$(cd "$outside" && find . -mindepth 1 -not -path ./base -not -path './inputs*' \
  -not -path ./run | sort)
escaped=()
[ -n "$left" ] && escaped+=($left)
[ -e "$loose" ] && escaped+=("$loose")
[ "$had_tmp_x" = 0 ] && [ -e /tmp/x ] && escaped+=(/tmp/x)
if [ ${#escaped[@]} -gt 0 ]; then
  echo "a run wrote outside its scratch directory:" >&2
  printf '  %s\n' "${escaped[@]}" >&2
  [ "$had_tmp_x" = 0 ] && rm -f /tmp/x
  exit 1
fi
echo "fuzz program: ${#names[@]} names leading outside, as input and output: nothing outside"
