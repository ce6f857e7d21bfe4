#!/usr/bin/env bash
# Installs what is needed, builds, sets up a real print queue, and runs every test with CTest: once in
# build/, once more in build-asan/ built with AddressSanitizer and UBSan (no benchmarks there).
# Arguments go to both CTest runs. Code that differs from .clang-format fails the run too.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${RZ_BUILD_DIR:-$ROOT/build}
ASAN_BUILD=${RZ_ASAN_BUILD_DIR:-$ROOT/build-asan}
SANITIZE="-fsanitize=address,undefined -fno-omit-frame-pointer"
"$ROOT/scripts/deps.sh" --tests
# The test programs' own code at -O0 in both builds: it compiles in two thirds of the time of -O2,
# and the code under test (the libraries, the program, the benchmarks) keeps -O2.
"$ROOT/scripts/build.sh" -DRZ_TEST_CXX_FLAGS=-O0
# -O1 with line tables: reports keep file and line, and compiling costs far less than -O2 -g. The
# test programs' own code at -O0: instrumented, it compiled in half the time of -O1. A new folder
# builds with Make, CMake's default generator, where the plain build uses Ninja: both stay working.
# The fuzz targets are built here too (not run): where the compiler has no libFuzzer the configure
# step says they were skipped.
RZ_GENERATOR="Unix Makefiles" RZ_BUILD_DIR=$ASAN_BUILD "$ROOT/scripts/build.sh" -DRZ_BENCH=OFF -DRZ_FUZZ=ON \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1 -DNDEBUG" -DRZ_TEST_CXX_FLAGS=-O0 \
  "-DCMAKE_CXX_FLAGS=$SANITIZE" "-DCMAKE_EXE_LINKER_FLAGS=$SANITIZE"
"$ROOT/scripts/setup_cups.sh" || echo "warning: no print queue; the real-printer test will be skipped"

status=0
echo "== format =="
if ! "$ROOT/scripts/check_format.sh"; then
  echo "These files differ from .clang-format: run clang-format -i on them."
  status=1
fi
(cd "$BUILD" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" "$@") || status=1
echo "== under AddressSanitizer and UBSan =="
# Leaks are not checked: Qt and fontconfig keep process-lifetime allocations. The shadow of a large
# freed block is cleared in place rather than handed back to the system, which made the next large
# block fault its shadow in page by page: Qt's PDF writer takes two 10 MB blocks a page, and tests
# that print many pages spent most of their time there (it checks the same either way).
(cd "$ASAN_BUILD" && QT_QPA_PLATFORM=offscreen \
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:clear_shadow_mmap_threshold=1099511627776 \
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j"$(nproc)" "$@") || status=1
exit $status
