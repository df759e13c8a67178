#pragma once

#include <cstdint>
#include <string>

class ScenSide;

// The name a player sees for a side's reinforcement schedule kind: 0
// "Historical", 1 "Standard", 2 and 3 favour the side or its enemy; any
// other kind is named by the caller's own word for none.
std::string ScenReinforcementKindName(const ScenSide& side, std::int32_t kind, const char* otherwise);
