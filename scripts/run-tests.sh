#!/usr/bin/env bash
# Set-up from scratch, build, and the whole test suite through CTest: every
# backend, the embedded ledger and a throw-away PostgreSQL cluster.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
BUILD=${BUILD:-build}
root=$(pwd)
cd "$BUILD"
QT_QPA_PLATFORM=offscreen bash "$root/scripts/with-pg-cluster.sh" ctest -j2 --output-on-failure --timeout 300
