#!/usr/bin/env bash
# Checks the README's set-up on a fresh machine: makes a minimal Debian chroot (debootstrap
# --variant=minbase, without any build tool), clones this repository into it, and runs the
# README's two commands there: build and start the program (answering "4" at the menu), then
# build and run every test. Prints how long each part took. Needs root and the network; takes
# several minutes, so it is not part of every CI run. The chroot with the builds takes about
# 400 MB.
#
#   scripts/fresh-machine.sh              chroot in a new folder under $TMPDIR (/var/tmp when
#                                         TMPDIR is not set), removed after
#   scripts/fresh-machine.sh --dir DIR    the new folder under DIR instead
#   KEEP=1 scripts/fresh-machine.sh       keep the chroot (its path is printed)
#   MIRROR=URL SUITE=bookworm             another mirror or release (default: this machine's
#                                         own apt sources and release)
set -euo pipefail
parent=${TMPDIR:-/var/tmp}
if [ $# -eq 2 ] && [ "$1" = --dir ]; then
  parent=$2
elif [ $# -ne 0 ]; then
  echo "usage: scripts/fresh-machine.sh [--dir DIR]" >&2
  exit 2
fi
parent=$(realpath -e "$parent")
cd "$(dirname "$0")/.."
. scripts/install_missing.sh
repo=$(pwd)
branch=$(git rev-parse --abbrev-ref HEAD)

if [ "$(id -u)" -ne 0 ]; then
  echo "scripts/fresh-machine.sh: needs root (debootstrap, chroot, mounts)" >&2
  exit 1
fi
install_missing debootstrap

# The README's commands, exactly as written there (indented code lines).
build_command=$(grep -m1 '^    scripts/setup.sh && ' README.md | sed 's/^    //')
test_command=$(grep -m1 '^    scripts/setup.sh test && ' README.md | sed 's/^    //')
if [ -z "$build_command" ] || [ -z "$test_command" ]; then
  echo "scripts/fresh-machine.sh: the README's two set-up commands were not found" >&2
  exit 1
fi

suite=${SUITE:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
# The mirror this machine's apt already uses (deb822 sources or the one-line form), so the
# chroot reaches the same package registry as the machine itself.
host_mirror() { # security: 1 for the security archive, 0 for the main one
  local uri pick
  if [ "$1" = 1 ]; then pick='~'; else pick='!~'; fi
  uri=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk "/^URIs:/ && \$2 $pick /-security/ { print \$2; exit }")
  if [ -z "$uri" ]; then
    uri=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
      awk "\$1 == \"deb\" && \$2 !~ /^\\[/ && \$2 $pick /-security/ { print \$2; exit }")
  fi
  printf '%s\n' "$uri"
}
mirror=${MIRROR:-$(host_mirror 0)}
security=$(host_mirror 1)
security=${security:-${mirror%/debian}/debian-security}
if [ -z "$mirror" ]; then
  echo "scripts/fresh-machine.sh: no Debian mirror in this machine's apt sources; set MIRROR" >&2
  exit 1
fi
root=$(mktemp -d "$parent/torivect-fresh.XXXXXX")
# mktemp makes the folder for root alone; as the chroot's "/" it must be open to the system
# users that apt and man-db switch to (_apt, man).
chmod 755 "$root"

mounted=()
cleanup() {
  local i
  for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
    umount -R "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || true
  done
  if [ "${KEEP:-0}" = 1 ]; then
    echo "chroot kept in $root"
  elif grep -q " $root/" /proc/mounts; then
    echo "still mounted below $root: not removed" >&2
  else
    rm -rf --one-file-system "$root"
  fi
}
trap cleanup EXIT

seconds() { date +%s; }
t0=$(seconds)
echo "== debootstrap --variant=minbase $suite into $root"
debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.debootstrap.log" 2>&1 || {
  tail -20 "$root.debootstrap.log"
  exit 1
}
rm -f "$root.debootstrap.log"
t1=$(seconds)

# The machine around the chroot: apt sources (with updates and security), name resolution,
# and the kernel's file systems that builds and tests use (/proc, /sys, /dev with /dev/pts).
cat >"$root/etc/apt/sources.list" <<SOURCES
deb $mirror $suite main
deb $mirror $suite-updates main
deb $security $suite-security main
SOURCES
cp /etc/resolv.conf "$root/etc/resolv.conf"
for fs in proc sys dev; do
  mount --rbind "/$fs" "$root/$fs"
  mount --make-rslave "$root/$fs"
  mounted+=("$root/$fs")
done

git clone --quiet --branch "$branch" "$repo" "$root/root/torivect"
for tool in cmake ninja g++ c++; do
  if chroot "$root" sh -c "command -v $tool" >/dev/null; then
    echo "the fresh chroot already has $tool" >&2
    exit 1
  fi
done

in_chroot() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /root/torivect && $1"
}

echo "== README, build and start: $build_command   (answering 4 at the menu)"
t2=$(seconds)
printf '4\n' | in_chroot "$build_command" >"$root.build.out"
tail -c 200 "$root.build.out" | grep -q 'TORIVECT collapsed to DOS' || {
  echo "the program did not reach its exit screen"
  exit 1
}
rm -f "$root.build.out"
t3=$(seconds)

echo "== README, build and run every test: $test_command"
in_chroot "$test_command" </dev/null >"$root.test.log" 2>&1 || {
  tail -40 "$root.test.log"
  exit 1
}
grep -E 'tests passed|tests failed' "$root.test.log"
rm -f "$root.test.log"
t4=$(seconds)

echo "== times: debootstrap $((t1 - t0)) s; build and start $((t3 - t2)) s (with set-up);" \
  "build and every test $((t4 - t3)) s (with set-up); whole check $((t4 - t0)) s"
