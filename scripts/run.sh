#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Without a display it runs under Xvfb.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh"
BIN=${RZ_BUILD_DIR:-$ROOT/build}/bin/RariZavezev
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: starting under Xvfb."
  exec xvfb-run -a "$BIN" "$@"
fi
exec "$BIN" "$@"
