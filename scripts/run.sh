#!/usr/bin/env bash
# Installs what is needed, builds the program and its shipped files (not tests or benchmarks), and
# starts it on the user's program folder ($RARIZAVEZEV_HOME, else $XDG_DATA_HOME/rarizavezev),
# which it seeds from the shipped files. Without a display it runs under Xvfb.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/deps.sh"
RZ_TARGETS="RariZavezev rz_shipped_files" "$ROOT/scripts/build.sh"
BIN=${RZ_BUILD_DIR:-$ROOT/build}/bin/RariZavezev
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under Xvfb."
  exec xvfb-run -a "$BIN" "$@"
fi
exec "$BIN" "$@"
