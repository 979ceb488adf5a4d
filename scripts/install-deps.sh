#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the program need. Safe to run again:
# it asks apt only for what is missing.
set -euo pipefail

packages=(
  g++ cmake ninja-build ccache mold clang-format clang-tidy-16 pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsqlite3-dev libpq-dev libssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql-15 postgresql-client-15 sqlite3
  xvfb xauth xdotool imagemagick
  poppler-utils unrtf unzip libxlsxwriter-dev
  libcurl4-openssl-dev libjwt-dev python3 qt6-webengine-dev qt6-webchannel-dev
  python3-aiosmtpd xdg-utils python3-pyftpdlib python3-openssl
  zlib1g-dev libbz2-dev libarchive-dev
  libgdal-dev libproj-dev gdal-bin proj-bin qt6-svg-dev qt6-charts-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
