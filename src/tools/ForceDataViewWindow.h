#pragma once

#include "tools/ForceDataWindow.h"

// The force data window of the game: a viewer. Values typed into its few
// editable fields change only what it shows, never the unit.
class ForceDataViewWindow final : public ForceDataWindow
{
public:
    ForceDataViewWindow(ScenBaseForce* force, QWidget* parent);

    bool IsEditable() const override { return false; }
};
