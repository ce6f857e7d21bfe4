#!/usr/bin/env bash
# Configures and builds into build/ (or $RZ_BUILD_DIR). Warnings are errors. Arguments go to the
# configure step; $RZ_TARGETS (space-separated) limits the build to those targets, $RZ_JOBS sets the
# number of parallel jobs; $RZ_GENERATOR names the CMake generator of a new build folder (Ninja
# when installed, else CMake's default).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${RZ_BUILD_DIR:-$ROOT/build}
LAUNCHER=()
# Rebuilds after a branch switch or in a second checkout reuse earlier objects.
command -v ccache >/dev/null && LAUNCHER=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
# The tests' precompiled headers are cacheable only when ccache may skip these checks.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
# A configured folder reconfigures itself when a build file changes; configure here only when
# it is new or settings are given, so a start with nothing changed costs no configure.
# Ninja checks an up-to-date tree in a fraction of a second, where make takes seconds; a folder
# configured earlier keeps its generator.
GENERATOR=()
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  if [ -n "${RZ_GENERATOR:-}" ]; then
    GENERATOR=(-G "$RZ_GENERATOR")
  elif command -v ninja >/dev/null; then
    GENERATOR=(-G Ninja)
  fi
  # clang compiles the test programs in a third of g++'s time (its precompiled headers load
  # lazily); g++ still builds everything. A configured folder keeps its compiler.
  if [ -z "${CXX:-}" ] && command -v clang++ >/dev/null; then
    export CXX=clang++
  fi
fi
if [ ! -f "$BUILD/CMakeCache.txt" ] || [ $# -gt 0 ]; then
  cmake -S "$ROOT" -B "$BUILD" "${GENERATOR[@]}" -DCMAKE_BUILD_TYPE=Release -DRZ_WERROR=ON "${LAUNCHER[@]}" "$@" >/dev/null
fi
TARGETS=()
for t in ${RZ_TARGETS:-}; do TARGETS+=(--target "$t"); done
cmake --build "$BUILD" -j"${RZ_JOBS:-$(nproc)}" "${TARGETS[@]}"
