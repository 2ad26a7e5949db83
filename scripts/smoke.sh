#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program on the offscreen platform and checks that it comes up and stays up
# until it is stopped.
set -euo pipefail
build=${1:-build}
[ -x "$build/app/quillmere" ] || cmake --build "$build" --target quillmere
QT_QPA_PLATFORM=offscreen timeout 5 "$build/app/quillmere" && status=0 || status=$?
if [ "$status" -ne 124 ]; then
  echo "smoke: quillmere exited with $status before it was stopped" >&2
  exit 1
fi
echo "smoke: quillmere started and ran until stopped"
