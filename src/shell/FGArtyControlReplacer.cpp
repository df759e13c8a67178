/*
 * Maps a control ID to a new list under the parent, or null.
 */
#include "shell/FGArtyControlReplacer.h"

#include "shell/FGArtyListControl.h"

QWidget* FGArtyControlReplacer::CreateReplacementControl(int id, QWidget* parent)
{
    return id == FGArtyListControl::kControlId ? new FGArtyListControl(parent) : nullptr;
}
