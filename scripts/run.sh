#!/usr/bin/env bash
# Builds the game and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The compiler cache is shared with scripts/test.sh, outside the clone.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DTARVEX_UNITY=ON >/dev/null
cmake --build build/release -j "$(nproc)"

echo "Tarvex 2 has no program that runs a game yet: the libraries it stands on are being built first." >&2
exit 1
