#!/usr/bin/env bash
# Installs the dependencies and builds everything into ./build (or $BUILD).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
BUILD=${BUILD:-build}
cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} -DNUBRA_BUILD_TESTS=ON
cmake --build "$BUILD" -j2
