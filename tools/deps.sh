#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program
# need, when any of them is missing; with --program only what building and
# running the program needs (no readers the tests check outputs with, such as
# LibreOffice).
set -euo pipefail
packages=(
  cmake g++ ninja-build pkg-config git
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  libboost-dev liboctave-dev zlib1g-dev gnuplot-nox libxlsxwriter-dev libseccomp-dev libseccomp2
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-crosextra-carlito fonts-liberation2 fonts-freefont-otf fonts-wqy-microhei
  xvfb xauth xdg-utils
  poppler-utils unrtf unzip libreoffice-writer-nogui libreoffice-calc-nogui octave acl
)
test_only=(poppler-utils unrtf unzip libreoffice-writer-nogui libreoffice-calc-nogui octave acl)
if [ "${1:-}" = "--program" ]; then
  kept=()
  for p in "${packages[@]}"; do
    [[ " ${test_only[*]} " == *" $p "* ]] || kept+=("$p")
  done
  packages=("${kept[@]}")
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing missing packages: ${missing[*]}..."
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi
