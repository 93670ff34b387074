#!/usr/bin/env bash
# Installs from Debian's packages what TORIVECT needs and is missing, and says what it
# installs; then the cmake commands in the README work.
#
#   scripts/setup.sh          building the programs
#   scripts/setup.sh test     building and running the tests as well
#   scripts/setup.sh web      building the page, torivect.html (emscripten, node)
#   scripts/setup.sh ci       everything .ci/run does (clang, sanitizers, packaging checks, the
#                             WebAssembly build, the page's browser tests)
#
# Runs apt-get itself as root, through sudo otherwise (scripts/install_missing.sh). Installs
# nothing when all is there.
set -euo pipefail
. "$(dirname "${BASH_SOURCE[0]}")/install_missing.sh"

# librsvg and cairo: torivect-report's PDF and PNG figures; poppler-utils: the tests that
# read those PDFs back (pdfinfo, pdfimages).
build=(cmake ninja-build g++ libcli11-dev librsvg2-dev libcairo2-dev)
tests=(libgtest-dev tmux mandoc poppler-utils)
ci=(clang clang-format libclang-rt-dev libbenchmark-dev libmpfr-dev dpkg-dev man-db groff-base
  binutils file git lintian)
# The WebAssembly build (the web preset): emscripten, node to run its programs and checks
# (emscripten's tools find Debian's acorn through NODE_PATH).
web=(emscripten nodejs node-acorn)

# npm for the browser tests' kit (web/package-lock.json). Debian's package only where no npm
# is there: a node from another source brings its own npm, and its nodejs package conflicts
# with Debian's npm.
npm_if_missing() {
  command -v npm >/dev/null || install_missing npm
}

case "${1:-build}" in
build) install_missing "${build[@]}" ;;
test) install_missing "${build[@]}" "${tests[@]}" ;;
web) install_missing "${build[@]}" "${web[@]}" ;;
ci)
  install_missing "${build[@]}" "${tests[@]}" "${ci[@]}" "${web[@]}" chromium
  npm_if_missing
  ;;
*)
  echo "usage: scripts/setup.sh [build|test|web|ci]" >&2
  exit 2
  ;;
esac
