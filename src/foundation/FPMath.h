#pragma once

#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// Angles, trigonometry and square roots without floating point, so that every
// machine computes the same bearings, arcs and ranges. Angles are CPodFloat
// radians. The routines' own half turn is raw 12867 (pi * 4096 truncated) and
// a turn is 8192 table steps.

// Pi and two pi as values for the simulation's rules (raw 12868 and 25736).
// The trigonometric routines use their own, two raw units shorter, turn.
inline constexpr CPodFloat FPPi = CPodFloat(3.14159265);
inline constexpr CPodFloat FPTwoPi = FPPi * 2;

inline constexpr int32_t kFPRoutinePiRaw = 12867;
inline constexpr int32_t kFPRoutineTurnRaw = 2 * kFPRoutinePiRaw;

extern const std::array<uint32_t, 2049> kFPCosineTable;       // Q.16 cosines of a quarter wave
extern const std::array<uint32_t, 1025> kFPTangentTable;      // Q.16 tangents up to 45 degrees
extern const std::array<uint32_t, 256> kFPSqrtEstimateTable;  // seeds of the root iteration

CPodFloat CPodFloatCos(CPodFloat angle);
CPodFloat CPodFloatSin(CPodFloat angle);

// The angle of the vector (x, y), -pi to pi in the routines' own pi, rounded
// down to a whole table step. The null vector has angle 0.
CPodFloat CPodFloatAtan2(CPodFloat y, CPodFloat x);

// Square root, exact to 1/64 only; 0 for values <= 0.
CPodFloat CPodFloatSqrt(CPodFloat value);

// sqrt(a^2 + b^2); lengths up to 8.0 are exact to the raw unit.
CPodFloat CPodFloatHypot(CPodFloat a, CPodFloat b);
bool CPodFloatHypotLess(CPodFloat a, CPodFloat b, CPodFloat c);
bool CPodFloatHypotGreater(CPodFloat a, CPodFloat b, CPodFloat c);

// The square root rounded to nearest (sqrt 2 gives 2, sqrt 6 gives 3); 0 for a <= 0.
int IntegerSqrt(int a);
// The square root rounded down, exact over the whole range.
uint64_t FloorSqrt(uint64_t a);
uint32_t SqrtEstimate(uint32_t v);

// a * 180 / pi with the simulation's pi.
CPodFloat CPodFloatRadiansToDegrees(CPodFloat radians);
