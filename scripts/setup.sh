#!/usr/bin/env bash
# Installs from Debian's packages what TORIVECT needs and is missing, and says what it
# installs; then the cmake commands in the README work.
#
#   scripts/setup.sh          building the programs
#   scripts/setup.sh test     building and running the tests as well
#   scripts/setup.sh ci       everything .ci/run does (clang, sanitizers, packaging checks)
#
# Runs apt-get itself as root, through sudo otherwise. Installs nothing when all is there.
set -euo pipefail

build=(cmake ninja-build g++ libcli11-dev)
tests=(libgtest-dev tmux mandoc)
ci=(clang clang-format libclang-rt-dev libbenchmark-dev libmpfr-dev dpkg-dev man-db groff-base binutils file git)

case "${1:-build}" in
build) wanted=("${build[@]}") ;;
test) wanted=("${build[@]}" "${tests[@]}") ;;
ci) wanted=("${build[@]}" "${tests[@]}" "${ci[@]}") ;;
*)
  echo "usage: scripts/setup.sh [build|test|ci]" >&2
  exit 2
  ;;
esac

# Installed for this machine's architecture (or for all). With foreign architectures enabled
# a package may be there more than once, where `dpkg -s NAME` fails as ambiguous.
native=$(dpkg --print-architecture)
installed() {
  dpkg-query -W -f='${Architecture} ${db:Status-Status}\n' "$1" 2>/dev/null |
    grep -Eq "^($native|all) installed$"
}

missing=()
for p in "${wanted[@]}"; do
  installed "$p" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "scripts/setup.sh: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env)
elif command -v sudo >/dev/null; then
  as_root=(sudo env)
else
  echo "scripts/setup.sh: needs root or sudo to install: ${missing[*]}" >&2
  exit 1
fi
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
"${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install -q -y \
  --no-install-recommends "${missing[@]}"
