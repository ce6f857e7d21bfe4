#!/usr/bin/env bash
# Configures and builds into build/ (or $RZ_BUILD_DIR). Warnings are errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${RZ_BUILD_DIR:-$ROOT/build}
LAUNCHER=()
# Rebuilds after a branch switch or in a second checkout reuse earlier objects.
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ_WERROR=ON "${LAUNCHER[@]}" "$@" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
