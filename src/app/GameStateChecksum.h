#pragma once

#include <cstdint>
#include <string>

class CPodDatabase;

// Condenses the stored state of the simulation into one int32: every unit,
// every task and the state of the simulation's random generator. It reads
// what is stored and nothing else: no route is recomputed, no cached value
// refreshed, so computing it never changes the game. Every sum wraps modulo
// 2^32.
std::int32_t ComputeGameStateChecksum(CPodDatabase& scenarioDatabase);

// The same checksum of the current scenario's database; the random state alone
// when there is no current scenario.
std::int32_t ComputeGameStateChecksum();

// Every term the checksum adds, one line per unit and task, for comparing two
// runs that parted: the checksum tells that they differ, two dumps tell where.
std::string DumpGameStateChecksumTerms(CPodDatabase& scenarioDatabase);
