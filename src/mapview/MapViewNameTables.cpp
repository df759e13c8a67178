/*
 * Builds three value and text tables, each in a lambda that runs once, when its getter is first
 * called, and returns spans over them. The vectors are static and constant, so the spans stay
 * valid until the program exits.
 */
#include "mapview/MapViewNameTables.h"

#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "tasks/TaskEnumerations.h"

#include <vector>

std::span<const MapViewNameEntry> MapViewNameTables::GetDeploymentStates()
{
    static const std::vector<MapViewNameEntry> table = [] {
        std::vector<MapViewNameEntry> entries;
        for (std::int32_t state = 0; state < kScenDeploymentCount; ++state)
            entries.push_back({state, GetDeploymentName(state)});
        return entries;
    }();
    return table;
}

std::span<const MapViewNameEntry> MapViewNameTables::GetTaskPriorities()
{
    static const std::vector<MapViewNameEntry> table = [] {
        std::vector<MapViewNameEntry> entries;
        for (std::int32_t level = 0; level < TaskPriorityLevel::kCount; ++level)
            entries.push_back({level, std::string(GetTaskPriorityLevelName(level))});
        return entries;
    }();
    return table;
}

std::span<const MapViewNameEntry> MapViewNameTables::GetComboTaskTypes()
{
    static const std::vector<MapViewNameEntry> table = [] {
        std::vector<MapViewNameEntry> entries;
        // The value here is the task type number, not the position in the list as in the other two
        // tables, so an index must be translated through its entry.
        for (std::int32_t type : TaskType::kObjectiveEditorTypes)
            entries.push_back({type, GetTaskTypeName(type)});
        return entries;
    }();
    return table;
}
