#pragma once

// The test programs' precompiled header: the simulation's common headers and
// GoogleTest, which every test file includes.

#include "Simulation.h"

#include <gtest/gtest.h>
