#pragma once

struct ToolEvent;

// Backspace and Delete in the arrow and new-task tools: removes the
// selected units' orders (Shift: the orders of their subordinates too) or
// the selected order waypoints, and tells the document the plan changed.
// While a data window edits something, nothing is deleted and it beeps.
void DeleteSelection(const ToolEvent& event);
// The map keys are off while a data window edits: an editor count, so that
// closing one of two windows does not turn them back on.
void SetMapKeysEnabled(bool enabled);
bool AreMapKeysEnabled();
