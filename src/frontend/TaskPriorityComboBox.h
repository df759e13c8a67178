#pragma once

#include "frontend/EnumComboBoxCtrl.h"
#include "pod/CPodFloat.h"

// The five task priority levels, 0 "Max" to 4 "Minimum"; it exchanges the
// priority value of the level (5.0, 2.5, 1.0, 0.5, 0.25) and starts on
// Medium.
class TaskPriorityComboBox final : public EnumComboBoxCtrl
{
public:
    explicit TaskPriorityComboBox(QWidget* parent = nullptr);
    static std::span<const EnumComboEntry> GetEntries();

    CPodFloat GetPriority() const;
    // Selects the level nearest the priority, the higher level on a tie.
    void SelectPriority(CPodFloat priority);
};

// Saving reads the priority unless the combo is disabled; loading selects
// the nearest level.
void DDX_TaskPriority(DataExchange& exchange, std::int32_t id, CPodFloat& priority);
