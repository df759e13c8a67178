#pragma once

#include <cstdint>
#include <span>
#include <string>

// The {value, text} lists of the data windows' combo boxes, taken from the
// program's own name lists the first time they are asked for.
struct MapViewNameEntry
{
    std::int32_t value;
    std::string text;
};

class MapViewNameTables
{
public:
    // The six deployment states, 0 "Undeployed" to 5 "Fortified", in the
    // order of the deployment markers of the force icon sheet.
    static std::span<const MapViewNameEntry> GetDeploymentStates();
    // The five task priority levels, 0 "Max" to 4 "Minimum".
    static std::span<const MapViewNameEntry> GetTaskPriorities();
    // The task types a player may choose in the task type combo box:
    // Defend, Secure, Secure Crossing, Deny Crossing, Exit (task type numbers).
    static std::span<const MapViewNameEntry> GetComboTaskTypes();
};
