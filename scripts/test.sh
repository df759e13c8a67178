#!/usr/bin/env bash
# Builds and runs every test: sanitizer builds (clang), bounded fuzzing, then
# the main build (g++) whose ctest summary closes the output. Every run ends
# with one line per phase and its wall time, also when a phase fails.
#
# Usage: scripts/test.sh [asan] [tsan] [fuzz] [main] [headless]
# With no argument every phase runs; with some, only those (set-up always).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

selected=" ${*:-asan tsan fuzz main headless} "
for phase in "$@"; do
  case $phase in
    asan | tsan | fuzz | main | headless) ;;
    *) echo "usage: scripts/test.sh [asan] [tsan] [fuzz] [main] [headless]" >&2; exit 2 ;;
  esac
done
wanted() { [[ $selected == *" $1 "* ]]; }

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

phase_cpus=()
phase_cpu_start=0
elapsed_since() { # start -> seconds with one decimal
  awk -v a="$1" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.1f", b - a }'
}
# CPU seconds (user + system) of every finished child process so far: on a
# busy shared machine this says more about the work than the wall time does.
# (`times` must run in this shell, not in a pipeline's subshell.)
times_file=$(mktemp)
cpu_now=0
read_cpu() { # sets cpu_now
  times >"$times_file"
  cpu_now=$(awk 'NR == 2 { n = split($0, t, " "); s = 0
    for (i = 1; i <= n; i++) { split(t[i], p, "m"); s += p[1] * 60 + p[2] }
    printf "%.1f", s }' "$times_file")
}
begin_phase() {
  current_phase=$1
  phase_start=$EPOCHREALTIME
  read_cpu
  phase_cpu_start=$cpu_now
  echo "=== $current_phase"
}
end_phase() {
  phase_names+=("$current_phase")
  phase_times+=("$(elapsed_since "$phase_start")")
  read_cpu
  phase_cpus+=("$(awk -v a="$phase_cpu_start" -v b="$cpu_now" 'BEGIN { printf "%.1f", b - a }')")
  phase_status+=("${1:-ok}")
  current_phase=""
}
print_phases() {
  local rc=$1 i
  if [ -n "$current_phase" ]; then
    end_phase FAILED
    [ "$rc" -eq 0 ] && rc=1
  fi
  echo
  echo "Phase times ($jobs cores; load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)):"
  printf '  %-36s %9s %9s\n' "phase" "wall" "cpu"
  for i in "${!phase_names[@]}"; do
    printf '  %-36s %8ss %8ss  %s\n' "${phase_names[$i]}" "${phase_times[$i]}" "${phase_cpus[$i]}" \
      "${phase_status[$i]}"
  done
  read_cpu
  printf '  %-36s %8ss %8ss  %s\n' "total" "$(elapsed_since "$run_start")" "$cpu_now" \
    "$([ "$rc" -eq 0 ] && echo ok || echo "FAILED (exit $rc)")"
  print_timings
  # CI reads the closing lines of the main build's ctest: repeat its summary last.
  if [ -n "$release_log" ] && [ -s "$release_log" ]; then
    echo
    sed -n '/tests passed, /,$p' "$release_log"
    rm -f "$release_log"
  fi
  print_failures
  rm -rf "$timing_dir"
  rm -f "$times_file"
  return "$rc"
}

# --- where the time goes --------------------------------------------------
# Each build's compile steps of this run (from ninja's own log, precompiled
# headers among them) and each test program's time (summed over its shards, or
# over its tests where each runs in a process of its own: their names start
# with the program's), so the slowest show at the end.
timing_dir=$(mktemp -d)
build_timed() { # build-dir, cmake --build arguments...
  local dir=$1 before=0
  [ -f "$dir/.ninja_log" ] && before=$(wc -l <"$dir/.ninja_log")
  local rc=0
  cmake --build "$dir" "${@:2}" || rc=$?
  if [ -f "$dir/.ninja_log" ]; then
    tail -n +"$((before + 1))" "$dir/.ninja_log" |
      awk -v b="${dir#build/}" -F'\t' '!/^#/ && $4 ~ /\.(o|gch|pch)$/ { print $2 - $1, b, $4 }' >>"$timing_dir/compile.txt"
  fi
  return "$rc"
}
ctest_timed() { # label, ctest arguments...
  local label=$1
  ctest "${@:2}" | tee "$timing_dir/ctest-$label.txt"
}
# What each failed test said went wrong, from the output ctest printed for it,
# closing the run: a reader who sees only its last lines still sees why.
print_failures() {
  local file build
  compgen -G "$timing_dir/ctest-*.txt" >/dev/null || return 0
  for file in "$timing_dir"/ctest-*.txt; do
    build=${file##*/ctest-}; build=${build%.txt}
    awk -v b="$build" '
      /^The following tests FAILED:/ { listing = 1; next }
      listing && /^[ \t]+[0-9]+ - / { sub(/^[ \t]+[0-9]+ - /, ""); sub(/ \(.*$/, ""); failed[$0] = 1; next }
      { listing = 0 }
      { lines[NR] = $0 }
      END {
        shown = 0
        for (i = 1; i <= NR && shown < 3; i++) {
          if (lines[i] !~ /Test +#[0-9]+: /) continue
          name = lines[i]; sub(/^.*Test +#[0-9]+: /, "", name); sub(/ .*$/, "", name)
          if (!(name in failed) || (name in done)) continue
          done[name] = 1; shown++; kept = 0
          printf "\nWhy %s (%s) failed:\n", name, b
          # A failure and the lines after it up to the next test line that
          # gtest prints; beside them, whatever names a crash or a sanitizer.
          after = 0
          for (j = i + 1; j <= NR && kept < 30; j++) {
            if (lines[j] ~ /^ *Start +[0-9]+: |^ *[0-9]+\/[0-9]+ Test +#[0-9]+: /) break
            if (lines[j] ~ /^\[/) after = 0
            if (lines[j] ~ /Failure$/) after = 6
            if (after > 0 || lines[j] ~ /FAILED  \]|Sanitizer|runtime error|Aborted|Segmentation|terminate called|Timeout/) {
              print "  " lines[j]; kept++
              if (after > 0) after--
            }
          }
        }
      }' "$file"
  done
}
print_timings() {
  local line ms build object cxx
  if [ -s "$timing_dir/compile.txt" ]; then
    echo
    echo "Slowest translation units compiled in this run (seconds, build, object):"
    sort -rn "$timing_dir/compile.txt" | head -n 10 | while read -r ms build object; do
      line=$(awk -v m="$ms" 'BEGIN { printf "%7.1f", m / 1000 }')
      cxx="build/$build/${object%.o}"
      if [[ $object == */Unity/unity_* ]] && [ -f "$cxx" ]; then
        # A unity batch: say how many files it holds and which come first.
        object="$object ($(grep -c '^#include' "$cxx") files from $(grep -m1 '^#include' "$cxx" |
          sed 's/.*"\(.*\)".*/\1/; s#.*/src/##; s#.*/tests/#tests/#'))"
      fi
      echo "  $line  $build  $object"
    done
  fi
  if compgen -G "$timing_dir/ctest-*.txt" >/dev/null; then
    echo
    echo "Slowest test programs in this run (seconds summed over their shards or tests, build, how many):"
    for file in "$timing_dir"/ctest-*.txt; do
      build=${file##*/ctest-}; build=${build%.txt}
      sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\1 \2/p' "$file" |
        awk -v b="$build" '{ sub(/\/.*$/, "", $1); t[$1] += $2; n[$1]++ }
          END { for (p in t) printf "%.1f %s %s (%d)\n", t[p], b, p, n[p] }'
    done | sort -rn | head -n 10 | while read -r ms build object; do
      printf '  %7s  %-8s %s\n' "$ms" "$build" "$object"
    done
  fi
}
trap 'print_phases $? || exit $?' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Every build runs each test program whole, in shards (see
# cmake/TarvexLibrary.cmake); the shell's program keeps one ctest entry per
# test.
shards=$(( jobs > 4 ? jobs : 4 ))

# Every build compiles each library in unity batches (see cmake/TarvexLibrary.cmake).
configure() { # dir, extra cmake arguments...
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_UNITY=ON "$@" >/dev/null
}

configure_asan() {
  configure build/asan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=address,undefined \
    -DTARVEX_FUZZ=ON -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF -DTARVEX_TEST_SHARDS="$shards"
}
# The main build's computing tests take four of CTest's slots each and its
# waiting ones (the program played in real time) one, run with four times the
# cores' slots: see tests/CMakeLists.txt. (With two and twice the cores' slots
# at most two waiting tests ran beside each computing one, and on two cores
# the main tests took 144 s against 114 s.)
configure_release() {
  configure build/release -DCMAKE_CXX_COMPILER=g++ -DTARVEX_TEST_SHARDS="$shards" -DTARVEX_TEST_SLOTS=4
}

begin_phase "set-up"
scripts/setup.sh
end_phase

# Address and undefined-behaviour sanitizers; the same build serves the fuzz targets.
if wanted asan || wanted fuzz; then
  begin_phase "asan+ubsan configure+build (clang)"
  configure_asan
  build_timed build/asan -j "$jobs"
  end_phase
fi
if wanted asan; then
  begin_phase "asan+ubsan tests"
  ctest_timed asan --test-dir build/asan --output-on-failure -j "$jobs" --timeout 600
  end_phase
fi

# Thread sanitizer over the tests that start threads.
if wanted tsan; then
  begin_phase "tsan configure+build (clang)"
  configure build/tsan -DCMAKE_CXX_COMPILER=clang++ -DTARVEX_SANITIZE=thread \
    -DTARVEX_BENCH=OFF -DTARVEX_GUI=OFF -DTARVEX_TEST_SHARDS="$shards"
  build_timed build/tsan -j "$jobs" --target tarvex_thread_tests
  end_phase
  begin_phase "tsan tests (label threads)"
  ctest_timed tsan --test-dir build/tsan --output-on-failure -j "$jobs" -L threads --no-tests=ignore --timeout 600
  end_phase
fi

# Every fuzz target from its seed corpus, side by side (one per core), all
# under one overall limit: a target stops after 20000 runs or its share of
# the limit, whichever comes first, so more targets never mean a longer run.
fuzz_seconds=${TARVEX_FUZZ_SECONDS:-120}
fuzz_one() { # target log-dir seconds
  local target=$1 logs=$2 seconds=$3 name corpus rc=0
  name=$(basename "$target")
  corpus=$(mktemp -d)
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  "$target" -runs=20000 -max_total_time="$seconds" "$corpus" >"$logs/$name.log" 2>&1 || rc=$?
  rm -rf "$corpus"
  echo "$rc" >"$logs/$name.rc"
  return "$rc"
}
export -f fuzz_one
if wanted fuzz; then
  begin_phase "fuzzing"
  fuzz_targets=()
  for target in build/asan/fuzz/fuzz_*; do
    # Only programs: the build also leaves folders named after some targets.
    if [ -f "$target" ] && [ -x "$target" ]; then fuzz_targets+=("$target"); fi
  done
  if [ ${#fuzz_targets[@]} -gt 0 ]; then
    waves=$(( (${#fuzz_targets[@]} + jobs - 1) / jobs ))
    per_target=$(( fuzz_seconds / waves ))
    [ "$per_target" -gt 30 ] && per_target=30
    [ "$per_target" -lt 5 ] && per_target=5
    echo "${#fuzz_targets[@]} fuzz targets, $jobs at a time, up to ${per_target}s each"
    fuzz_logs=$(mktemp -d)
    fuzz_rc=0
    printf '%s\n' "${fuzz_targets[@]}" |
      xargs -P "$jobs" -I{} bash -c 'fuzz_one "$1" "$2" "$3"' _ {} "$fuzz_logs" "$per_target" || fuzz_rc=$?
    for target in "${fuzz_targets[@]}"; do
      name=$(basename "$target")
      if [ "$(cat "$fuzz_logs/$name.rc" 2>/dev/null || echo missing)" = 0 ]; then
        echo "$name: $(tail -n 1 "$fuzz_logs/$name.log")"
      else
        echo "$name FAILED:"
        tail -n 60 "$fuzz_logs/$name.log" 2>/dev/null || true
        fuzz_rc=1
      fi
    done
    rm -rf "$fuzz_logs"
    [ "$fuzz_rc" -eq 0 ]
  fi
  end_phase
fi

# The main build, with g++; the benchmark files are compiled, not linked or run.
if wanted main; then
  begin_phase "main configure+build (g++)"
  configure_release
  build_timed build/release -j "$jobs"
  end_phase
  begin_phase "main tests (g++)"
  release_log=$(mktemp)
  ctest_timed release --test-dir build/release --output-on-failure -j "$((4 * jobs))" --timeout 600 | tee "$release_log"
  end_phase
fi

# The headless game on the sample scenario for a fixed number of game minutes,
# in the clang sanitizer build and in the g++ build, with each plan below: the
# sample plan's moves, and the battle plan long enough for its bombardment,
# the assault over the river and the fire between the two sides. Each replay
# must match its recording tick by tick, and both builds must reach the same
# final checksum. When they do not, the checksum terms of their final states
# say where they parted: the first object whose terms differ.
headless_games=("content/sample/plan.json 120" "content/sample/battle.json 240")
first_term_difference() { # clang terms, g++ terms
  awk 'NR == FNR { left[FNR] = $0; count = FNR; next }
    FNR > count || left[FNR] != $0 {
      if (FNR > count) { printf "only the g++ build has %s %s\n", $1, $2; found = 1; exit }
      split(left[FNR], l, " "); split($0, r, " ")
      if (l[1] == "random" && r[1] == "random") {
        printf "the random states differ: clang %s, g++ %s\n", l[2], r[2]
      } else if (l[1] != r[1] || l[2] != r[2]) {
        printf "the clang build has %s %s where the g++ build has %s %s\n", l[1], l[2], r[1], r[2]
      } else {
        # The first member that differs after the whole term.
        for (i = 4; (i in l) || (i in r); i++) if (l[i] != r[i]) break
        if (!(i in l) && !(i in r)) i = 3
        printf "first object whose terms differ: %s %s: %s (clang) against %s (g++)\n", l[1], l[2], l[i], r[i]
      }
      found = 1; exit
    }
    END { if (!found && FNR < count) { split(left[FNR + 1], l, " "); printf "only the clang build has %s %s\n", l[1], l[2] } }' "$1" "$2"
}
if wanted headless; then
  begin_phase "headless game (clang asan, g++)"
  [ -f build/asan/build.ninja ] || configure_asan
  [ -f build/release/build.ninja ] || configure_release
  cmake --build build/asan -j "$jobs" --target tarvex-headless
  cmake --build build/release -j "$jobs" --target tarvex-headless
  terms_dir=$(mktemp -d)
  for game in "${headless_games[@]}"; do
    read -r plan minutes <<<"$game"
    checksums=()
    for build in build/asan build/release; do
      data=$(mktemp -d)
      headless_rc=0
      output=$(XDG_DATA_HOME="$data" "$build/bin/tarvex-headless" --minutes "$minutes" --seed 1 \
        --plan "$plan" --terms "$terms_dir/${build#build/}.txt") ||
        headless_rc=$?
      rm -rf "$data"
      echo "--- $build, $plan"
      echo "$output"
      if [ "$headless_rc" -ne 0 ]; then
        echo "$build: the headless game with $plan failed (exit $headless_rc)"
        rm -rf "$terms_dir"
        exit 1
      fi
      checksums+=("$(sed -n 's/^Final checksum: *//p' <<<"$output")")
    done
    if [ -z "${checksums[0]}" ] || [ "${checksums[0]}" != "${checksums[1]}" ]; then
      echo "the builds part with $plan: final checksum ${checksums[0]:-none} (clang) against ${checksums[1]:-none} (g++)"
      first_term_difference "$terms_dir/asan.txt" "$terms_dir/release.txt"
      rm -rf "$terms_dir"
      exit 1
    fi
    echo "$plan, $minutes game minutes: both builds reach final checksum ${checksums[0]}"
  done
  rm -rf "$terms_dir"
  end_phase
fi
