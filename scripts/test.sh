#!/usr/bin/env bash
# Builds and runs every test: sanitizer builds (clang), bounded fuzzing, then
# the main build (g++) whose ctest summary closes the output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen
export CCACHE_DIR="${CCACHE_DIR:-$PWD/build/.ccache}"

configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# Address and undefined-behaviour sanitizers, and the fuzz targets.
configure build/asan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=address,undefined \
  -DTARVEX_FUZZ=ON -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF
cmake --build build/asan -j "$jobs"
ctest --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600

# Thread sanitizer over the tests that start threads.
configure build/tsan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=thread \
  -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF
cmake --build build/tsan -j "$jobs" --target tarvex_thread_tests
ctest --test-dir build/tsan --output-on-failure -j "$jobs" -L threads --no-tests=ignore --timeout 600

# Each fuzz target for a bounded number of runs, from its seed corpus if any.
for target in build/asan/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$corpus/"
  echo "fuzzing $name"
  "$target" -runs=20000 -max_total_time=30 "$corpus" 2>&1 | tail -n 2
  rm -rf "$corpus"
done

# The main build, with g++, benchmarks compiled but not run.
configure build/release -DCMAKE_CXX_COMPILER=g++
cmake --build build/release -j "$jobs"
ctest --test-dir build/release --output-on-failure -j "$jobs" --timeout 600
