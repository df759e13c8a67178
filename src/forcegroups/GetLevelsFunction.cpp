/*
 * Turns the greatest depth met on a walk into a count of levels: depths 0 to 2 give 3.
 */
#include "forcegroups/GetLevelsFunction.h"

#include <algorithm>

bool GetLevelsFunction::operator()(const ScenForceNode*, ScenRealForce&, std::int32_t depth)
{
    m_levels = std::max(m_levels, depth + 1);
    return false;
}

std::int32_t GetLevelsFunction::GetLevels(const ScenForceGroup& group)
{
    GetLevelsFunction levels;
    ProcessForceGroup(group, levels);
    return levels.GetLevels();
}
