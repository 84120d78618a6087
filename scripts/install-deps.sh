#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the examples need;
# with --pacote also what building and checking the Debian package takes
# (scripts/package.sh, scripts/test-package.sh), kept off the two commands'
# path. Idempotent; runs as root, or through sudo otherwise.
set -euo pipefail

# libxkbcommon-dev: Qt's Gui package looks for XKB on every configure and
# says "Could NOT find XKB" without it.
PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev libxkbcommon-dev qt6-translations-l10n
  libsqlite3-dev sqlite3
  libpq-dev postgresql-15 libssl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  fonts-liberation fonts-dejavu-core
  poppler-utils xvfb xauth
  openbox xdotool imagemagick
  time
)
# CPack's DEB generator finds the binaries with file and their packages with
# dpkg-shlibdeps; lintian checks the package; debootstrap builds the clean root
# it is installed into; man-db reads the manual pages back.
# (packaging/desenhar-icones.sh also takes librsvg2-bin, by hand.)
if [ "${1:-}" = "--pacote" ]; then
  PACKAGES+=(dpkg-dev file lintian debootstrap man-db)
fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -y >/dev/null || true
$SUDO apt-get install -y --no-install-recommends "${missing[@]}"
