#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package in its own Release folder, checks every desktop file with the
# freedesktop tools, checks the package with lintian and its binary with hardening-check, installs
# the package and starts the installed program once headless, then removes it again. Run as root, or as a user who may use sudo; without either, or when Quillmere is
# installed already, the package is unpacked into a scratch folder instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The tools a Debian maintainer checks a package with, needed here only.
checkers=(lintian devscripts)
for p in "${checkers[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || {
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
      "${checkers[@]}" >/dev/null
    break
  }
done
build=${1:-build-package}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "package-check: $*" >&2; exit 1; }
# A check passes only when the tool succeeds and says nothing at all.
quiet() {
  local output
  output=$("$@" 2>&1) || fail "$* failed:"$'\n'"$output"
  [ -z "$output" ] || fail "$* warned:"$'\n'"$output"
}

echo "package-check: building the package in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_BUILD_TESTS=OFF >/dev/null
cmake --build "$build"
stage=$scratch/stage
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
app_id=$(sed -n 's/^QM_APP_ID:STRING=//p' "$build/CMakeCache.txt")
share=$stage/usr/share

echo "package-check: desktop entry, metadata, file type and manual page"
quiet desktop-file-validate "$share/applications/$app_id.desktop"
# --strict fails on every issue above the pedantic hints.
appstreamcli validate --no-net --strict "$share/metainfo/$app_id.metainfo.xml" \
  >"$scratch/as.log" 2>&1 || fail "appstreamcli validate failed:"$'\n'"$(cat "$scratch/as.log")"
# The metadata and the desktop entry it launches together, as software centres read them.
appstreamcli validate-tree --no-net --strict "$stage" >"$scratch/tree.log" 2>&1 ||
  fail "appstreamcli validate-tree failed:"$'\n'"$(cat "$scratch/tree.log")"

mime=$scratch/data/mime
mkdir -p "$mime/packages"
cp "$share/mime/packages/$app_id.xml" "$mime/packages/"
quiet env XDG_DATA_HOME="$scratch/data" update-mime-database "$mime"
grep -q "application/x-quillmere-database" "$mime/types" ||
  fail "the file type is not in the database"
# Recognised by its header and application id (0x514D5049, "QMPI"), whatever its name; a plain
# SQLite file named *.mdb is left to the types it had before.
sqlite3 "$scratch/diary.mdb" "PRAGMA application_id = 1364021321; CREATE TABLE Master(Date TEXT);"
cp "$scratch/diary.mdb" "$scratch/diary.db"
sqlite3 "$scratch/plain.mdb" "CREATE TABLE Master(Date TEXT);"
type_of() {
  XDG_DATA_HOME=$scratch/data XDG_DATA_DIRS=/usr/share GIO_USE_VFS=local \
    gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/^ *standard::content-type: //p'
}
for file in diary.mdb diary.db; do
  [ "$(type_of "$scratch/$file")" = application/x-quillmere-database ] ||
    fail "$file is taken for $(type_of "$scratch/$file")"
done
[ "$(type_of "$scratch/plain.mdb")" != application/x-quillmere-database ] ||
  fail "a plain SQLite file named plain.mdb is claimed as a Quillmere database"

manpage=$share/man/man1/quillmere.1.gz
man_output=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" 2>&1 >/dev/null) ||
  fail "man -l failed: $man_output"
[ -z "$man_output" ] || fail "man -l warned:"$'\n'"$man_output"
for option in $("$build/app/quillmere" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
  zcat "$manpage" | grep -qF -- "${option//-/\\-}" || fail "the manual page lacks $option"
done

echo "package-check: the Debian package"
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/package/quillmere_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "package-check: $(basename "$deb") depends on: $depends"
for library in libqt6widgets6 libsqlite3-0 libc6; do
  grep -q "$library" <<<"$depends" || fail "the computed dependencies lack $library"
done
contents=$(dpkg-deb -c "$deb")
for doc in copyright changelog.gz; do
  grep -q " \./usr/share/doc/quillmere/$doc\$" <<<"$contents" || fail "the package lacks $doc"
done
# No error and no warning; informational tags may stay.
lintian_output=$(lintian --fail-on none "$deb" 2>&1) || fail "lintian failed:"$'\n'"$lintian_output"
if grep -E '^[EW]: ' <<<"$lintian_output"; then
  fail "lintian found errors or warnings in $(basename "$deb")"
fi
dpkg-deb -x "$deb" "$scratch/unpacked"
# Fortify may say "unknown" where the program calls nothing that can be fortified. Control-flow
# protection is not asked for: the C library's start files of Debian 12 carry no IBT/SHSTK mark,
# so no program linked with them gets one (the system's own programs are told "no" as well).
hardening=$(hardening-check --nocfprotection "$scratch/unpacked/usr/bin/quillmere" 2>&1) ||
  fail "hardening-check:"$'\n'"$hardening"
if grep -E ': no' <<<"$hardening" | grep -vq '(ignored)$'; then
  fail "hardening-check:"$'\n'"$hardening"
fi
echo "package-check: lintian and hardening-check pass"

sudo=""
[ "$(id -u)" -eq 0 ] || { sudo -n true 2>/dev/null && sudo="sudo"; } || sudo="none"
# A Quillmere that the machine already has installed is left alone.
if dpkg-query -W -f='${Status}' quillmere 2>/dev/null | grep -q 'install ok installed'; then
  sudo="none"
fi
if [ "$sudo" != none ]; then
  echo "package-check: installing $(basename "$deb")"
  # apt hands the file to dpkg and brings any missing dependency from the archive, as dpkg -i
  # followed by apt-get -f install would.
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
    -o DPkg::Lock::Timeout=300 "$(realpath "$deb")" >/dev/null
  trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq -o DPkg::Lock::Timeout=300 \
    quillmere >/dev/null; rm -rf "$scratch"' EXIT
  program=/usr/bin/quillmere
  echo "package-check: installed files:"
  dpkg -L quillmere | while read -r path; do [ ! -f "$path" ] || echo "  $path"; done
else
  echo "package-check: not installing: unpacking $(basename "$deb") into a scratch folder"
  dpkg-deb -x "$deb" "$scratch/root"
  program=$scratch/root/usr/bin/quillmere
fi

version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" --version | head -n 1)
[ "$version" = "Quillmere $(dpkg-deb -f "$deb" Version)" ] ||
  fail "$program --version says '$version'"
status=0
"$program" --no-such-option 2>/dev/null || status=$?
[ "$status" -eq 2 ] || fail "$program --no-such-option ended with $status, not 2"
QT_QPA_PLATFORM=offscreen timeout 5 "$program" && status=0 || status=$?
[ "$status" -eq 124 ] || fail "$program exited with $status before it was stopped"
echo "package-check: $program says '$version', and started and ran until stopped"
