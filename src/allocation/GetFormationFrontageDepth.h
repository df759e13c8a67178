#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>

class ScenForceGroupValues;

// How much ground a group of men covers laid out in a formation, from the
// scenario's formation-effects records (a type of 11 or more takes the road
// column's). Without a scenario or a record the figures are 0, so the close
// range falls to its floor.

// Frontage and depth in whole metres of that many men in the formation
// (a road column is always 20 m wide); returns the depth. The point is
// accepted for the callers that place the formation and not read.
std::int32_t GetFormationFrontageDepth(std::int32_t& frontage, std::int32_t& depth, std::int32_t formationType,
                                       std::int32_t personnel, const FPPoint<std::int32_t>& point, bool exact);
std::int32_t GetFormationFrontageDepth(std::int32_t& frontage, std::int32_t& depth, std::int32_t formationType,
                                       std::int32_t personnel, bool exact);

// (frontage + depth) / 4 of the formation.
std::int32_t GetFormationRadius(std::int32_t personnel, const FPPoint<std::int32_t>& point, std::int32_t formationType,
                                bool exact);

// The radius of the ground a group covers in a Vee: (frontage + depth) / 4
// for its personnel.
std::int32_t GetGroupFootprintRadius(const ScenForceGroupValues& values);

// Half the Vee frontage of that many men, held to 300..2000 m: how near an
// enemy must be to count as close.
std::int32_t GetCloseRange(const FPPoint<std::int32_t>& point, std::int32_t personnel);

// Whether a lies within the close range of b for that many men (equal
// points always do); with halve set the range is halved, but never below
// one diagonal step of the terrain grid.
bool IsWithinCloseRange(const FPPoint<std::int32_t>& a, const FPPoint<std::int32_t>& b, std::int32_t personnel,
                        bool halve);
