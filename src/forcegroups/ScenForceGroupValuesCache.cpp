#include "forcegroups/ScenForceGroupValuesCache.h"

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

namespace
{
// The forces the values walk reads, with their depths.
class WalkRecorder final : public ForceGroupProcessFunction
{
public:
    explicit WalkRecorder(std::vector<std::pair<std::int32_t, std::int32_t>>& walk) : m_walk(walk) {}

    bool operator()(ScenRealForce& force, std::int32_t depth) override
    {
        m_walk.emplace_back(force.GetObjectID(), depth);
        return false;
    }

private:
    std::vector<std::pair<std::int32_t, std::int32_t>>& m_walk;
};
} // namespace

ScenForceGroupValuesCache::Walk ScenForceGroupValuesCache::WalkOf(const ScenForceGroup& group)
{
    Walk walk;
    WalkRecorder recorder(walk);
    ProcessForceGroup(group, recorder);
    return walk;
}

void ScenForceGroupValuesCache::Remember(const ScenForceGroup& group)
{
    if (const ScenForceGroupValues* values = group.PeekValues())
        m_entries.push_back(Entry{WalkOf(group), *values});
}

const ScenForceGroupValues* ScenForceGroupValuesCache::GetFreshValues(ScenForceGroup& group)
{
    Walk walk = WalkOf(group);
    for (const Entry& entry : m_entries) {
        if (entry.walk == walk) {
            if (const ScenForceGroupValues* values = group.AdoptValues(entry.values))
                return values;
        }
    }
    const ScenForceGroupValues* values = group.GetValues(true);
    if (values != nullptr)
        m_entries.push_back(Entry{std::move(walk), *values});
    return values;
}
