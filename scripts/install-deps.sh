#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what building, running, testing and packaging Quillmere needs on Debian, when it is
# missing.
# Run as root, or as a user who may use sudo.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libsqlite3-dev
          googletest libgtest-dev libbenchmark-dev sqlite3 clang-format xvfb xauth
          fonts-dejavu-core libxkbcommon-x11-0 libxcb-cursor0
          librsvg2-bin dpkg-dev file desktop-file-utils appstream shared-mime-info
          libglib2.0-bin man-db groff-base libical-dev tzdata python3-icalendar poppler-utils
          qt6-l10n-tools qt6-tools-dev calcurse khal
          clang-14 libclang-rt-14-dev radicale openssl
          qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus at-spi2-core python3-pyatspi)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
