#!/usr/bin/env bash
# Builds the game and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ >/dev/null
cmake --build build/release -j "$(nproc)"

echo "Tarvex 2 has no program that runs a game yet: the libraries it stands on are being built first." >&2
exit 1
