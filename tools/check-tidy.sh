#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the tree's own sources
# (src, tests, bench: every file in the default preset's compile database that
# is not generated; fuzz/ builds only in the fuzz preset), two files at a
# time. Fails on any finding. Needs build/default built first: a few sources
# include files that the build generates (moc output). The whole tree, about
# 190 files, takes some 8 minutes on two idle cores (5 s of CPU a file, most
# of it in Qt's and GoogleTest's headers); give one folder to check just that.
#   tools/check-tidy.sh [regex of files]   e.g. tools/check-tidy.sh src/core/
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
db=build/default

[ -f "$db/compile_commands.json" ] ||
  { echo "check-tidy: no $db/compile_commands.json (cmake --preset default)" >&2; exit 1; }
runner=$(command -v run-clang-tidy-14 || command -v run-clang-tidy) ||
  { echo "check-tidy: run-clang-tidy not found (install clang-tidy)" >&2; exit 1; }
tidy=$(command -v clang-tidy-14 || command -v clang-tidy)

# Only the tree's own files, never the build folder's generated ones.
own="^$root/(src|tests|bench|fuzz)/"
files=${1:+$root/$1}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# The runner exits non-zero when a file has a finding (.clang-tidy makes every
# warning an error) or does not compile. Its output is cut to the findings:
# no colours, no command lines, no counts of suppressed warnings.
status=0
"$runner" -quiet -j 2 -p "$db" -clang-tidy-binary "$tidy" -header-filter "$own" \
  "${files:-$own}" >"$log" 2>&1 || status=1
sed 's/\x1b\[[0-9;]*m//g' "$log" |
  grep -v -e '^[^ ]*clang-tidy[-0-9]* ' -e ' warnings\? generated\.$' -e '^Suppressed [0-9]* warnings' \
    -e '^Use -header-filter' -e '^Use -system-headers' -e '^$' || true
if [ "$status" -ne 0 ]; then
  echo "check-tidy: findings above (fix them, or NOLINT(check) with the reason)" >&2
fi
exit $status
