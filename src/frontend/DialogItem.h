#pragma once

#include <cstdint>

class QWidget;

// Dialog items by number: the windows of the data pages find their controls
// by the ids their layouts gave them, as dialog code does with its items.
void SetDialogItemId(QWidget* item, std::int32_t id);
// The item's id; 0 when it has none.
std::int32_t GetDialogItemId(const QWidget* item);
// The first descendant of the dialog with the id; null when none has it.
QWidget* GetDialogItem(const QWidget* dialog, std::int32_t id);
