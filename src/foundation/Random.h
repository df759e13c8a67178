#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

// The one random generator of the simulation: a multiplicative generator over
// a 31-bit seed, so that machines started from the same seed draw the same
// sequence. Only the simulation thread draws while a game runs; the interface
// has to use a generator of its own, never this one.

void SeedRandom(int seed);
int32_t GetRandomSeed();

// Marks draws made inside a reproducible context (a tick, a load, a set-up).
void SetRandomSeeded(bool seeded);
bool IsRandomSeeded();

// A diagnostic called once per draw (not per internal redraw); null removes it.
using RandomHook = void (*)();
void SetRandomHook(RandomHook hook);

// A draw in [0, 4095/4096]; 1.0 is never drawn. With the seed 0 every draw is 0.
CPodFloat Random();

// Each of these consumes exactly one draw.
int RandomInt(int max);                              // 0..max
int RandomUpTo(int max);                             // the same as RandomInt
CPodFloat RandomCPodFloat(const CPodFloat& max);     // [0, max)
CPodFloat RandomCPodFloatBetween(CPodFloat a, CPodFloat b); // a + (b - a) * draw
int RandomRound(CPodFloat x);                        // floor or ceiling by chance

// The number of draws since the process started, so that a test can pin how
// many draws a rule consumes (compare before and after).
uint64_t GetRandomDrawCount();
