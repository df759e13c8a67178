#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"
#include "pod/CPodPtr.h"

#include <cstdint>

class ScenCrossingPoint;

// After a crossing is blown, each unit of a tree stands on ground it can
// enter (a unit left on the vanished bridge steps onto land), and a unit in
// retreat or rout heads for the nearest place it can still reach. Visits
// every unit of the tree.
class DetermineCrossingDemolitionEffectFunction final : public ForceGroupProcessFunction
{
public:
    explicit DetermineCrossingDemolitionEffectFunction(ScenCrossingPoint* crossing);

    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override;

private:
    CPodPtr<ScenCrossingPoint> m_crossing;
};
