#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>


// Sorts the units of a tree on the map into two groups: the engineers (a
// scaled engineering rating above nothing) and the others; units off the
// map go to neither. Never stops.
class SplitFGByEngValueFunction final : public ForceGroupProcessFunction
{
public:
    SplitFGByEngValueFunction(ScenForceGroup& with, ScenForceGroup& without)
        : m_with(with), m_without(without)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override;

private:
    ScenForceGroup& m_with;
    ScenForceGroup& m_without;
};

// Adds the group's engineers on the map to one group and its other units on the
// map to the other.
void SplitFGByEngValue(const ScenForceGroup& group, ScenForceGroup& with, ScenForceGroup& without);
