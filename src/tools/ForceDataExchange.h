#pragma once

#include "pod/CPodFloat.h"

#include <cstdint>

class DataExchange;

// The exchanges of the force data pages that are no control's own.

// A 16-bit figure written into any control's text; saves nothing.
void DDX_ShortText(DataExchange& exchange, std::int32_t id, std::int16_t value);
// A fraction shown as a whole percentage: loading writes the fraction times
// 100, truncated; saving reads the percentage n and stores the fraction
// whose 100-fold truncates to exactly n.
void DDX_Percent(DataExchange& exchange, std::int32_t id, CPodFloat& fraction);
// A fixed-point value exchanged as a real number.
void DDX_CPodFloatAsReal(DataExchange& exchange, std::int32_t id, CPodFloat& value);

// The fraction n / 100, nudged in steps of 0.001 until its 100-fold
// truncates to n.
CPodFloat AdjustToPercent(std::int32_t percent);
