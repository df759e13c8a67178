#include "allocation/GetSeniorBaseSubForceFunction.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

bool GetSeniorBaseSubForceFunction::operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth)
{
    (void)depth;
    if (force.IsBase())
        m_bases.push_back(&force);
    return false;
}

ScenRealForce* GetSeniorBaseSubForceFunction::GetResult() const
{
    // The first of the order is found by one pass rather than a sort: the
    // seniority rules need not be a strict weak order when bases and other
    // units mix, and a sort on such an order is undefined.
    const auto before = [this](const ScenRealForce* a, const ScenRealForce* b) {
        const bool aUnderHead = m_head != nullptr && a->GetSuperior() == m_head;
        const bool bUnderHead = m_head != nullptr && b->GetSuperior() == m_head;
        if (aUnderHead != bUnderHead)
            return aUnderHead;
        return a->IsSeniorTo(b);
    };
    ScenRealForce* best = nullptr;
    for (ScenRealForce* base : m_bases)
        if (best == nullptr || before(base, best))
            best = base;
    return best;
}

ScenRealForce* GetSeniorBaseSubForce(const ScenForceGroup& group)
{
    GetSeniorBaseSubForceFunction function(group.GetHead());
    ProcessForceGroup(group, function);
    return function.GetResult();
}
