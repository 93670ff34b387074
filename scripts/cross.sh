#!/usr/bin/env bash
# Builds a cross build and runs its tests under its emulator, then compares its seeded
# arithmetic dump byte for byte with the native x86-64 build's.
#   scripts/cross.sh aarch64   # Debian's aarch64 cross compiler, tests under qemu-aarch64
#   scripts/cross.sh mingw     # MinGW-w64, tests under Wine
# Installs the packages it needs when they are missing (as root, or through sudo). The
# aarch64 build's arm64 libraries bring libc6:arm64, which must be the very version of the
# host's libc6: where the archive has a newer one, installing them upgrades the host's libc6.
set -euo pipefail
exec </dev/null
cd "$(dirname "$0")/.."
. scripts/install_missing.sh
target=${1:?usage: scripts/cross.sh aarch64|mingw}

case "$target" in
aarch64)
  install_missing g++-aarch64-linux-gnu qemu-user libmpfr-dev:arm64 libgtest-dev:arm64
  ;;
mingw)
  install_missing g++-mingw-w64-x86-64 wine wine64 googletest libcli11-dev
  export WINEDEBUG=-all
  export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-prefix}
  mkdir -p "$WINEPREFIX"
  # A persistent server and a booted prefix before anything runs under Wine, started apart
  # from every pipe of ours: otherwise Wine's helper processes keep ctest's output pipe open
  # and every test takes about 2.6 s instead of 0.2 s.
  setsid wineserver -p </dev/null >/dev/null 2>&1 || true
  setsid wineboot -i </dev/null >/dev/null 2>&1
  trap 'wineserver -k >/dev/null 2>&1 || true' EXIT
  ;;
*)
  echo "unknown target: $target" >&2
  exit 2
  ;;
esac

cmake --workflow --preset "test-$target"

# The seeded dump of this build, written by its ArithmeticDump test, against the native
# build's, byte for byte.
native=build/test/tests/arith/dump.txt
if [ ! -f "$native" ]; then
  cmake --preset test >/dev/null
  cmake --build --preset test --target torivect_dump
  mkdir -p "$(dirname "$native")"
  build/test/torivect_dump "$native"
fi
cmp "$native" "build/$target/tests/arith/dump.txt"
echo "dump of $target: $(wc -c <"build/$target/tests/arith/dump.txt") bytes, the same as x86-64's"
