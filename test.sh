#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds Quillmere with its tests and runs every test headless.
# With --sanitize the build goes to build-sanitize with AddressSanitizer and
# UndefinedBehaviorSanitizer (leaks included).
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
dir=build
flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
  dir=build-sanitize
  flags=(-DCMAKE_BUILD_TYPE=Debug -DQM_SANITIZE=ON)
fi
cmake -S . -B "$dir" -G Ninja -DQM_BUILD_TESTS=ON "${flags[@]}" >/dev/null
cmake --build "$dir"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" --timeout 600
