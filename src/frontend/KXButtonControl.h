#pragma once

#include "frontend/KXWidgetControl.h"

#include <QPushButton>

// A push button; a click reports 1001 to its dialog.
class KXButtonControl final : public KXWidgetControl<KXControl, QPushButton>
{
public:
    KXButtonControl(KXDialog& dialog, std::int32_t id, QPushButton* button);
};
