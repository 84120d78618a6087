#!/usr/bin/env bash
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, in a
# build of its own ($BUILD, default build-sanitizers): any report fails the
# run (UBSan stops at its first finding, ASan at any error or leak that the
# suppressions below do not name).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
BUILD=${BUILD:-build-sanitizers}
JOBS=${JOBS:-2}
flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DNUBRA_BUILD_TESTS=ON \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build "$BUILD" -j"$JOBS"
# Leaks of the libraries below us (fontconfig, Qt's plugin loader) are
# theirs; ours would show under any other name.
supp=$(mktemp)
trap 'rm -f "$supp"' EXIT
printf 'leak:libfontconfig\nleak:libQt6Core\nleak:libQt6Gui\nleak:libdbus\n' >"$supp"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:exitcode=86"
export LSAN_OPTIONS="suppressions=$supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
cd "$BUILD"
QT_QPA_PLATFORM=offscreen bash "$root/scripts/with-pg-cluster.sh" ctest -j"$JOBS" --output-on-failure --timeout 900
