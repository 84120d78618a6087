#!/usr/bin/env bash
# Set-up from scratch, build, and the whole test suite through CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD=${BUILD:-build}
cd "$BUILD"
QT_QPA_PLATFORM=offscreen ctest -j2 --output-on-failure --timeout 300
