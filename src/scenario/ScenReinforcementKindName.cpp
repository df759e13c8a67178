/*
 * Turns a reinforcement schedule kind into display text, taking side names at the time of the
 * call.
 */
#include "scenario/ScenReinforcementKindName.h"

#include "scenario/ScenSide.h"

std::string ScenReinforcementKindName(const ScenSide& side, std::int32_t kind, const char* otherwise)
{
    switch (kind) {
    case 0:
        return "Historical";
    case 1:
        return "Standard";
    case 2:
        return "Favour " + side.GetName();
    case 3: {
        const ScenSide* enemy = side.GetEnemySide();
        return "Favour " + (enemy != nullptr ? enemy->GetName() : std::string());
    }
    default:
        // Must not be null: a std::string is built from it.
        return otherwise;
    }
}
