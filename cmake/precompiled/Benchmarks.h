#pragma once

// The benchmark programs' precompiled header: the simulation's common headers
// and Google Benchmark, which every benchmark file includes.

#include "Simulation.h"

#include <benchmark/benchmark.h>
