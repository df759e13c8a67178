#pragma once

struct ToolEvent;

class GameTask;

// Backspace and Delete in the arrow and new-task tools: removes the
// selected units' orders (Shift: the orders of their subordinates too) or
// the selected order waypoints, and tells the document the plan changed. A
// unit whose order is already under way is ordered to hold where it stands
// instead, so that it stops. While a data window edits something, nothing is
// deleted and it beeps.
void DeleteSelection(const ToolEvent& event);
// The order has gone to the game and its start has come: the unit is
// carrying it out. Caller holds the simulation's state lock.
bool IsOrderUnderWay(const GameTask* order);
// The map keys are off while a data window edits: an editor count, so that
// closing one of two windows does not turn them back on.
void SetMapKeysEnabled(bool enabled);
bool AreMapKeysEnabled();
