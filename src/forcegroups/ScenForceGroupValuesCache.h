#pragma once

#include "forcegroups/ScenForceGroupValues.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class ScenForceGroup;

// The values of force groups worked out during one step that changes no
// force (a formation build), kept by the walk they were worked out from: the
// object ID and depth of each force in walk order. A group whose walk is the
// same at the same game minute gets the same values, so it takes a copy
// instead of reading every force again. Forgotten with the step.
class ScenForceGroupValuesCache
{
public:
    // Room for this many groups' values, so that remembering them copies
    // none of the records already kept.
    explicit ScenForceGroupValuesCache(std::size_t expected = 0) { m_entries.reserve(expected); }

    // Keeps the group's values as they stand now; nothing for a group without them.
    void Remember(const ScenForceGroup& group);
    // The group's values worked out afresh, as ScenForceGroup::GetValues(true)
    // does: copied from a remembered group with the same walk and stamp, else
    // computed (and then remembered).
    const ScenForceGroupValues* GetFreshValues(ScenForceGroup& group);

private:
    using Walk = std::vector<std::pair<std::int32_t, std::int32_t>>;
    static Walk WalkOf(const ScenForceGroup& group);

    struct Entry
    {
        Walk walk;
        ScenForceGroupValues values;
    };
    std::vector<Entry> m_entries;
};
