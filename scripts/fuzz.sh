#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz and runs each for a bounded time:
# the one over the import on a copy of its seed corpus (fuzz/corpus and the sample files of the
# import tests) with the iCalendar dictionary, then the one over the reading of a calendar
# server's answers on a copy of fuzz/dav-corpus with its dictionary. Any crash, hang (an input
# over 25 s), leak, memory blow-up or sanitizer report makes it exit non-zero; the input that did
# it is left in fuzz-findings/.
#   scripts/fuzz.sh [seconds] [dav-seconds]   (60 and 30 when not given; QM_FUZZ_SECONDS and
#                                              QM_DAV_FUZZ_SECONDS do the same)
#   build-fuzz/fuzz/import_fuzzer fuzz-findings/crash-...   replays one input (dav_fuzzer too)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-${QM_FUZZ_SECONDS:-60}}
dav_seconds=${2:-${QM_DAV_FUZZ_SECONDS:-30}}
build=build-fuzz
findings=fuzz-findings

bash scripts/install-deps.sh
compiler=()
[ -f "$build/CMakeCache.txt" ] || compiler=(-DCMAKE_CXX_COMPILER=clang++-14)
cmake -S . -B "$build" -G Ninja -DQM_BUILD_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "${compiler[@]}" >/dev/null
cmake --build "$build" --target import_fuzzer dav_fuzzer

corpus=$(mktemp -d)
dav_corpus=$(mktemp -d)
trap 'rm -rf "$corpus" "$dav_corpus"' EXIT
cp fuzz/corpus/* "$corpus"/
cp tests/exchange/samples/*.ics "$corpus"/
mkdir -p "$findings"

export QT_QPA_PLATFORM=offscreen
# A smaller quarantine than the default 256 MB: the memory of freed blocks is held back for less
# long, and the process stays far below its limit of 2 GB.
export ASAN_OPTIONS=detect_leaks=1:quarantine_size_mb=64
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# A repeating event without an end is still read up to 2100, some 4,000 appointments: about 6 s
# of work under AddressSanitizer, longer on a busy machine. Past 25 s an input counts as a hang.
# The parser's warning for each broken input it reads is left out of the log.
set +e
"$build/fuzz/import_fuzzer" "$corpus" -dict=fuzz/ical.dict -max_total_time="$seconds" \
  -timeout=25 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
  -artifact_prefix="$findings/" 2>&1 | grep -v '^\./src/libical/icalparser\.c:[0-9]*: '
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzz: the import failed on an input (exit $status); it is in $findings/:" >&2
  ls -l "$findings" >&2
  exit 1
fi

# The answers are small: a bound on an input's length keeps each run quick.
cp fuzz/dav-corpus/* "$dav_corpus"/
set +e
"$build/fuzz/dav_fuzzer" "$dav_corpus" -dict=fuzz/dav.dict -max_total_time="$dav_seconds" \
  -timeout=25 -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/" 2>&1 |
  grep -v '^\./src/libical/icalparser\.c:[0-9]*: '
status=${PIPESTATUS[0]}
set -e
if [ "$status" -ne 0 ]; then
  echo "fuzz: reading a server's answer failed on an input (exit $status); it is in $findings/:" >&2
  ls -l "$findings" >&2
  exit 1
fi
echo "fuzz: no crash, hang, leak or sanitizer report in $seconds s (import) and $dav_seconds s (answers)"
