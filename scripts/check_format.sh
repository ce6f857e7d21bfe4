#!/usr/bin/env bash
# Lists the C++ files under src/ tests/ bench/ tools/ that clang-format (.clang-format) would change;
# exits non-zero when there is any. The files are checked in parallel, a batch per clang-format
# process: one process per file, one after another, took a quarter of an hour on a busy machine.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
cd "$ROOT"
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 2; }
# A batch that differs is checked again file by file, to name each file that differs.
# shellcheck disable=SC2016
differing=$(git ls-files -z -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
    'tools/*.cpp' 'tools/*.h' \
  | xargs -0 -r -n 40 -P "$(nproc)" sh -c '
      clang-format --dry-run --Werror "$@" >/dev/null 2>&1 && exit 0
      for f; do clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"; done' sh \
  | sort)
[ -z "$differing" ] && exit 0
echo "$differing"
exit 1
