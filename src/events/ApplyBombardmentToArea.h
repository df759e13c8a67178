#pragma once

#include "foundation/FPRect.h"

#include <cstdint>
#include <vector>

struct ScenBlastEffect;
struct ScenForceInArea;

// Applies one blast, or one weapon's rounds of a bombardment, to the listed
// units in the square: each record gets the share of its footprint under the
// square and of the square over its footprint, the weight of fire that fell
// on it (strength x rounds x its share of the square) and the men it loses
// (its exposed men under the square, a hundredth of them per point of effect
// of the rounds, never more than all of them). The men are taken from the
// unit at once (cause 2, fire from above); the caller then runs each unit's
// own aftermath of the bombardment. Draws nothing.
void ApplyBombardmentToArea(std::vector<ScenForceInArea>& forces, const ScenBlastEffect& blast,
                            const FPRect<std::int32_t>& square, std::int32_t strength, std::int32_t rounds);
