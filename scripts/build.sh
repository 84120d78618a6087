#!/usr/bin/env bash
# Installs the dependencies and builds everything into ./build (or $BUILD);
# SKIP_DEPS=1 when the caller installed them already.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-0}" = 1 ] || bash scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DNUBRA_BUILD_TESTS=ON
cmake --build "$BUILD" -j2
