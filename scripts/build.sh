#!/usr/bin/env bash
# Configures and builds into build/ (or $RZ_BUILD_DIR). Warnings are errors.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${RZ_BUILD_DIR:-$ROOT/build}
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRZ_WERROR=ON "$@" >/dev/null
cmake --build "$BUILD" -j"$(nproc)"
