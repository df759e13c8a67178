/*
 * Lists the priority levels by name and converts between the selected level and its priority
 * value, for direct callers and for the dialog data exchange.
 */
#include "frontend/TaskPriorityComboBox.h"

#include "frontend/DataExchange.h"
#include "intel/FindNearestTaskPriority.h"
#include "tasks/TaskEnumerations.h"

#include <string>
#include <vector>

TaskPriorityComboBox::TaskPriorityComboBox(QWidget* parent) : EnumComboBoxCtrl(GetEntries(), parent)
{
    SelectValue(TaskPriorityLevel::kMedium);
}

std::span<const EnumComboEntry> TaskPriorityComboBox::GetEntries()
{
    // Built on first use and kept, so the returned span stays valid.
    static const std::vector<EnumComboEntry> entries = [] {
        std::vector<EnumComboEntry> table;
        for (std::int32_t level = 0; level < TaskPriorityLevel::kCount; ++level)
            table.push_back({level, std::string(GetTaskPriorityLevelName(level))});
        return table;
    }();
    return entries;
}

CPodFloat TaskPriorityComboBox::GetPriority() const
{
    return GetTaskPriorityLevelValue(GetValue());
}

void TaskPriorityComboBox::SelectPriority(CPodFloat priority)
{
    // Values between levels are not kept: loading 3.0 selects the 2.5 level, and saving then
    // writes 2.5.
    SelectValue(FindNearestTaskPriority(priority));
}

void DDX_TaskPriority(DataExchange& exchange, std::int32_t id, CPodFloat& priority)
{
    auto* combo = exchange.GetControl<TaskPriorityComboBox>(id);
    if (combo == nullptr)
        return;
    if (exchange.IsSaving()) {
        // A disabled combo leaves the caller's priority as it was.
        if (!combo->IsDisabled())
            priority = combo->GetPriority();
    } else {
        combo->SelectPriority(priority);
    }
}
