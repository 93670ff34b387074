# shellcheck shell=bash
# Sourced by scripts/setup.sh, scripts/cross.sh, scripts/fresh-machine.sh and .ci/run, the one
# place that installs from Debian's packages:
#
#   install_missing NAME[:ARCH]...
#
# installs those of the packages that are not installed yet, and says which. A plain NAME
# counts as there when it is installed for this machine's architecture or for all: with
# foreign architectures enabled a package may be there more than once, where `dpkg -s NAME`
# fails as ambiguous. NAME:ARCH asks for that architecture and enables it in dpkg first.
# Runs apt-get itself as root, through sudo otherwise; installs nothing when all is there.
install_missing() {
  local native p pattern arch
  local missing=() foreign=()
  native=$(dpkg --print-architecture)
  for p in "$@"; do
    if [ "${p#*:}" = "$p" ]; then
      pattern="($native|all)"
    else
      arch=${p#*:}
      pattern=$arch
      dpkg --print-foreign-architectures | grep -qx "$arch" || foreign+=("$arch")
    fi
    dpkg-query -W -f='${Architecture} ${db:Status-Status}\n' "$p" 2>/dev/null |
      grep -Eq "^$pattern installed$" || missing+=("$p")
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi

  echo "$0: installing ${missing[*]}"
  local as_root
  if [ "$(id -u)" -eq 0 ]; then
    as_root=(env)
  elif command -v sudo >/dev/null; then
    as_root=(sudo env)
  else
    echo "$0: needs root or sudo to install: ${missing[*]}" >&2
    return 1
  fi
  for arch in $(printf '%s\n' "${foreign[@]}" | sort -u); do
    "${as_root[@]}" dpkg --add-architecture "$arch"
  done
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 update -q
  "${as_root[@]}" DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 install \
    -q -y --no-install-recommends "${missing[@]}"
}
