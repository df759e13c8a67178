#pragma once

#include "frontend/KXWidgetControl.h"

#include <QLabel>

// A text the player reads: a one-line label, or a multi-line text that
// wraps (a description).
class KXStaticTextWidget final : public KXWidgetControl<KXControl, QLabel>
{
public:
    KXStaticTextWidget(KXDialog& dialog, std::int32_t id, QLabel* label);
};
