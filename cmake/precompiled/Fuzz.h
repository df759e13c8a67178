#pragma once

// The fuzz targets' precompiled header: the simulation's common headers,
// compiled with the fuzzer's own instrumentation as the targets are.

#include "Simulation.h"
