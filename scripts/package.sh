#!/usr/bin/env bash
# Builds the Debian package from the build in ./build (or $BUILD), built
# first if needed, into $BUILD/pacote/nubra_<versão>_<arquitetura>.deb, and
# checks it with lintian: an error fails, warnings and notes are shown.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh --pacote
bash scripts/build.sh
BUILD=${BUILD:-build}
rm -f "$BUILD"/pacote/nubra_*.deb
(cd "$BUILD" && cpack --config CPackConfig.cmake)
deb=$(ls "$BUILD"/pacote/nubra_*.deb)
lintian --fail-on error --display-info "$deb"
echo "Pacote: $deb"
