#!/usr/bin/env bash
# Builds the game and runs it. With a display (and without --headless) it opens
# the windowed game, build/release/bin/tarvex; its arguments are the game's own
# options (/resolution, /server, /connect, /port, /profileeventid). Otherwise,
# when told --headless or given a headless option (any that begins with "--"),
# it runs the headless game on the sample scenario (twelve game hours unless
# told otherwise), recorded and replayed: scripts/run.sh --help lists its options.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

# The compiler cache is shared with scripts/test.sh, outside the clone.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
# A configured build reconfigures itself when a CMakeLists.txt changes: the
# configure step runs only the first time, so an up-to-date start is quick.
if [ ! -f build/release/build.ninja ]; then
  cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=g++ -DTARVEX_UNITY=ON >/dev/null
fi
# The build's own lines go to a log; the game's output follows it alone.
log=build/release/build.log
echo "Building Tarvex 2 (log: $log)..."
if ! cmake --build build/release -j "$(nproc)" >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is $log" >&2
  exit 1
fi

# The headless game's options all begin with "--"; the windowed game's with
# "/" or a single "-".
headless=0
arguments=()
for argument in "$@"; do
  case $argument in
    --headless) headless=1 ;;
    --*) headless=1; arguments+=("$argument") ;;
    *) arguments+=("$argument") ;;
  esac
done
set -- ${arguments[@]+"${arguments[@]}"}
if [ "$headless" -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  headless=1
fi
if [ "$headless" -eq 0 ]; then
  if [ ! -x build/release/bin/tarvex ]; then
    echo "The windowed game was not built (Qt 6 Widgets missing?); playing the headless game." >&2
  else
    echo "Opening the windowed game (for the headless game: scripts/run.sh --headless)"
    exec build/release/bin/tarvex "$@"
  fi
fi

# A new game on the sample gets the sample battle plan: the human side keeps its
# supply base at its depot and shells the far bank, then attacks across the
# river by the road bridge and by the ford with tanks and infantry, calling air
# strikes as sorties wait; a replay, another scenario or another plan goes as
# given.
plan=(--plan content/sample/battle.json)
# The computer side is commanded by its headquarters, which plan from the
# scenario's objectives; a plan for it is given only when asked for
# (--computer-plan).
for argument in "$@"; do
  case $argument in
    --replay | --replay=* | --scenario | --scenario=* | --plan | --plan=* | --help) plan=() ;;
  esac
done
exec build/release/bin/tarvex-headless "${plan[@]}" "$@"
