#pragma once

#include "forcegroups/ForceGroupProcessFunction.h"

#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenRealForce;

// Gathers the bases of a tree in walk order; the senior of them supplies the
// tree's forces. The walk is never stopped.
class GetSeniorBaseSubForceFunction final : public ForceGroupProcessFunction
{
public:
    explicit GetSeniorBaseSubForceFunction(const ScenRealForce* head) noexcept : m_head(head) {}

    bool operator()(const ScenForceNode*, ScenRealForce& force, std::int32_t depth) override;

    // Null without bases; else the first base in the order that puts the
    // head's direct subordinates before the others and is otherwise by
    // seniority. The earlier of two bases neither of which comes first wins.
    ScenRealForce* GetResult() const;

private:
    const ScenRealForce* m_head;
    std::vector<ScenRealForce*> m_bases;
};

// The senior base of the group, or null.
ScenRealForce* GetSeniorBaseSubForce(const ScenForceGroup& group);
