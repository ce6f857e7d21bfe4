#!/usr/bin/env bash
# Installs what is needed, builds, sets up a real print queue, and runs every test with CTest.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
"$ROOT/scripts/deps.sh" --tests
"$ROOT/scripts/build.sh"
"$ROOT/scripts/setup_cups.sh" || echo "warning: no print queue; the real-printer test will be skipped"
cd "${RZ_BUILD_DIR:-$ROOT/build}"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@"
