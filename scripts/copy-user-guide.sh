#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Copies the user guide (docs/user-guide.md, which the help window shows) into the README between
# its two user-guide markers, so that the two never differ; tests/help checks that they do not.
set -euo pipefail
cd "$(dirname "$0")/.."
guide=docs/user-guide.md
readme=README.md
grep -q '^<!-- The user guide: ' "$readme" && grep -q '^<!-- End of the user guide. -->' "$readme" ||
  { echo "copy-user-guide: $readme lacks the user-guide markers" >&2; exit 1; }
awk -v guide="$guide" '
  /^<!-- The user guide: / { print; while ((getline line < guide) > 0) print line; skip = 1; next }
  /^<!-- End of the user guide. -->/ { skip = 0 }
  !skip { print }
' "$readme" > "$readme.new"
mv "$readme.new" "$readme"
