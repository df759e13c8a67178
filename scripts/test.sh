#!/usr/bin/env bash
# Builds and runs every test: sanitizer builds (clang), bounded fuzzing, then
# the main build (g++) whose ctest summary closes the output. Every run ends
# with one line per phase and its wall time, also when a phase fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
# The compiler cache lives outside the clone, so a second run on the same
# machine (another clone, a later CI job) reuses it. Paths are hashed relative
# to the clone, so different clones share hits.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1

# --- phase timing ---------------------------------------------------------
phase_names=()
phase_times=()
phase_status=()
current_phase=""
phase_start=""
run_start=$EPOCHREALTIME
release_log=""

elapsed_since() { # start -> seconds with one decimal
  awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'
}
begin_phase() {
  current_phase=$1
  phase_start=$EPOCHREALTIME
  echo "=== $current_phase"
}
end_phase() {
  phase_names+=("$current_phase")
  phase_times+=("$(elapsed_since "$phase_start")")
  phase_status+=("${1:-ok}")
  current_phase=""
}
print_phases() {
  local rc=$1 i
  [ -n "$current_phase" ] && end_phase FAILED
  echo
  echo "Phase times (wall, $jobs cores):"
  for i in "${!phase_names[@]}"; do
    printf '  %-34s %8ss  %s\n' "${phase_names[$i]}" "${phase_times[$i]}" "${phase_status[$i]}"
  done
  printf '  %-34s %8ss  %s\n' "total" "$(elapsed_since "$run_start")" \
    "$([ "$rc" -eq 0 ] && echo ok || echo "FAILED (exit $rc)")"
  # CI reads the closing lines of the main build's ctest: repeat its summary last.
  if [ -n "$release_log" ] && [ -s "$release_log" ]; then
    echo
    sed -n '/tests passed, /,$p' "$release_log"
    rm -f "$release_log"
  fi
}
trap 'rc=$?; print_phases $rc; exit $rc' EXIT

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

begin_phase "set-up"
scripts/setup.sh
end_phase

# Address and undefined-behaviour sanitizers, and the fuzz targets.
begin_phase "asan+ubsan configure+build (clang)"
configure build/asan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=address,undefined \
  -DTARVEX_FUZZ=ON -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF
cmake --build build/asan -j "$jobs"
end_phase
begin_phase "asan+ubsan tests"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600
end_phase

# Thread sanitizer over the tests that start threads.
begin_phase "tsan configure+build (clang)"
configure build/tsan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=thread \
  -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF
cmake --build build/tsan -j "$jobs" --target tarvex_thread_tests
end_phase
begin_phase "tsan tests (label threads)"
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads --no-tests=ignore --timeout 600
end_phase

# Each fuzz target for a bounded number of runs, from its seed corpus if any.
begin_phase "fuzzing"
for target in build/asan/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  echo "fuzzing $name"
  "$target" -runs=20000 -max_total_time=30 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done
end_phase

# The main build, with g++, benchmarks compiled but not run.
begin_phase "main configure+build (g++)"
configure build/release -DCMAKE_CXX_COMPILER=g++
cmake --build build/release -j "$jobs"
end_phase
begin_phase "main tests (g++)"
release_log=$(mktemp)
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600 | tee "$release_log"
end_phase
