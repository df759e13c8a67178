#include "forcegroups/ForceGroupProcessFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

namespace
{
bool ForceGroupProcessNode(const ScenForceNode& node, ForceGroupProcessFunction& function, std::int32_t depth)
{
    if (ScenRealForce* force = node.GetForce()) {
        if (function(*force, depth))
            return true;
    }
    for (ScenForceNode* child : node.CollectChildren()) {
        if (ForceGroupProcessNode(*child, function, depth + 1))
            return true;
    }
    return false;
}

class ForceGroupSeedFunction final : public ForceGroupProcessFunction
{
public:
    explicit ForceGroupSeedFunction(std::vector<ScenRealForce*>& units) : m_units(units) {}

    bool operator()(ScenRealForce& force, std::int32_t) override
    {
        m_units.push_back(&force);
        return false;
    }

private:
    std::vector<ScenRealForce*>& m_units;
};
} // namespace

ForceGroupProcessFunction::~ForceGroupProcessFunction() = default;

bool ProcessForceGroup(const ScenForceGroup& group, ForceGroupProcessFunction& function, std::int32_t depth)
{
    if (!group.HasHead())
        return false;
    return ForceGroupProcessNode(group, function, depth);
}

void SeedVectorOfUnits(const ScenForceGroup& group, std::vector<ScenRealForce*>& units)
{
    ForceGroupSeedFunction seed(units);
    ProcessForceGroup(group, seed);
}
