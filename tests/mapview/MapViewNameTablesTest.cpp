/*
 * Compares the combo boxes' name tables, value by value and in list order, with the expected
 * entries.
 */
#include "mapview/MapViewNameTables.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Copies the table into pairs of value and string, so that one comparison covers length, order,
// values and the text itself.
std::vector<std::pair<std::int32_t, std::string>> MapViewNameTablesTestEntries(std::span<const MapViewNameEntry> table)
{
    std::vector<std::pair<std::int32_t, std::string>> entries;
    for (const MapViewNameEntry& entry : table)
        entries.emplace_back(entry.value, entry.text);
    return entries;
}

TEST(MapViewNameTablesTest, ComboBoxesListTheirNamesInOrder)
{
    using Entries = std::vector<std::pair<std::int32_t, std::string>>;
    EXPECT_EQ(MapViewNameTablesTestEntries(MapViewNameTables::GetDeploymentStates()),
              (Entries{{0, "Undeployed"}, {1, "Taking Cover"}, {2, "Deployed"}, {3, "Dug In"}, {4, "Entrenched"},
                       {5, "Fortified"}}));
    EXPECT_EQ(MapViewNameTablesTestEntries(MapViewNameTables::GetTaskPriorities()),
              (Entries{{0, "Max"}, {1, "High"}, {2, "Medium"}, {3, "Low"}, {4, "Minimum"}}));
    // The order is that of the list, not of the values: 13 comes before 4, and 25 before 16.
    EXPECT_EQ(MapViewNameTablesTestEntries(MapViewNameTables::GetComboTaskTypes()),
              (Entries{{13, "Defend"}, {4, "Secure"}, {5, "Secure Crossing"}, {25, "Deny Crossing"}, {16, "Exit"}}));
}

} // namespace
