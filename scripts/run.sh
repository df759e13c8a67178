#!/usr/bin/env bash
# Builds the game and runs its main job.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
echo "Tarvex 2 has no program that runs a game yet: the foundation libraries are being built first." >&2
exit 1
