#!/usr/bin/env bash
# Installs the Debian packages the build needs, when they are missing.
# As root it runs apt-get; otherwise it names what to install and stops.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev libsqlite3-dev zlib1g-dev libssl-dev nlohmann-json3-dev qt6-base-dev ccache lld
          xvfb xauth libsdl2-dev)
# One query for them all: this runs before every build, so it must be quick.
missing=()
# (dpkg-query fails when one is not known at all; the others are still listed.)
listed=$(dpkg-query -W -f='${Package}:${Status}\n' "${packages[@]}" 2>/dev/null || true)
installed=" $(sed -n 's/^\([^:]*\):install ok installed$/\1/p' <<<"$listed" | tr '\n' ' ') "
for p in "${packages[@]}"; do
  case $installed in
    *" $p "*) ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "Install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
