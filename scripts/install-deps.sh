#!/usr/bin/env bash
# Installs the Debian packages that Corvella needs to build, test and run,
# skipping those already installed.  Run as root on Debian 12.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-qpa-plugins libgl-dev
  unixodbc unixodbc-dev odbc-mariadb
  mariadb-server mariadb-client galera-4 rsync openssl stunnel4
  libxlsxwriter-dev python3-openpyxl poppler-utils fonts-dejavu-core
  libcups2-dev cups printer-driver-cups-pdf libsodium-dev
  iproute2 util-linux time strace
  xvfb xdotool x11-apps x11-utils imagemagick desktop-file-utils
  dpkg-dev lintian man-db
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  # The packaged database server must not start a system-wide instance of its own.
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod +x /usr/sbin/policy-rc.d
    trap 'rm -f /usr/sbin/policy-rc.d' EXIT
  fi
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}" >/dev/null
fi
