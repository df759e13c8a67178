/*
 * Spares repeated work on force groups by comparing walks, the lists of force IDs and depths in
 * tree order. Remember stores a group's existing values under its walk, and GetFreshValues
 * searches those entries before computing and storing new ones.
 */
#include "forcegroups/ScenForceGroupValuesCache.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"

namespace
{
// The forces the values walk reads, with their depths, in its order.
void RecordWalk(const ScenForceNode& node, std::int32_t depth, std::vector<std::pair<std::int32_t, std::int32_t>>& walk)
{
    // A node without a force adds no pair, but its children are still recorded one level deeper.
    if (const ScenRealForce* force = node.GetForce())
        walk.emplace_back(force->GetObjectID(), depth);
    node.ForEachChild([depth, &walk](const ScenForceNode& child) { RecordWalk(child, depth + 1, walk); });
}
} // namespace

ScenForceGroupValuesCache::Walk ScenForceGroupValuesCache::WalkOf(const ScenForceGroup& group)
{
    Walk walk;
    if (group.HasHead()) {
        walk.reserve(static_cast<std::size_t>(group.GetIndexedCount()));
        RecordWalk(group, 0, walk);
    }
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
            // The group may refuse a copy by returning null, so the search goes on to later
            // entries with an equal walk.
            if (const ScenForceGroupValues* values = group.AdoptValues(entry.values))
                return values;
        }
    }
    const ScenForceGroupValues* values = group.GetValues(true);
    // The walk is moved only here, once the loop no longer needs it for comparing.
    if (values != nullptr)
        m_entries.push_back(Entry{std::move(walk), *values});
    return values;
}
