#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need, when missing.
set -euo pipefail

PACKAGES=(
  cmake clang g++ make ninja-build pkg-config lld
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-translations-l10n libgl-dev
  libsqlcipher-dev libicu-dev libssl-dev libxlsxwriter-dev libfreexl-dev libzip-dev libbenchmark-dev
  fontconfig fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei fonts-liberation2
  poppler-utils xvfb xauth
)
if [ "${1:-}" = "--tests" ]; then
  PACKAGES+=(libclang-rt-dev cups cups-client printer-driver-cups-pdf clang-format libreoffice-calc-nogui
             desktop-file-utils shared-mime-info xdg-utils xdotool)
fi

# One query for all of them: a process per package made every start wait seconds.
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed[$name]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
