#pragma once

#include "foundation/Random.h"

#include <cstdint>

// The simulation's one generator is shared by every test of a program: a
// test holding one of these gives back the draws it made, so that no other
// test's outcome hangs on whether this one ran before it.
class RandomStateKept
{
public:
    RandomStateKept() : m_seed(GetRandomSeed()) {}
    ~RandomStateKept() { SeedRandom(m_seed); }
    RandomStateKept(const RandomStateKept&) = delete;
    RandomStateKept& operator=(const RandomStateKept&) = delete;

private:
    std::int32_t m_seed;
};
