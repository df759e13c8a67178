#pragma once

#include "shell/FGStyleCycleControl.h"

// The unit footprint style button: "Box", "Filled Box", "Rounded" and
// "Filled && Rounded" ("&&" shows one ampersand on a button).
class FGFootprintStyleControl final : public FGStyleCycleControl
{
public:
    static constexpr std::int32_t kControlId = 6409;

    explicit FGFootprintStyleControl(QWidget* parent);
    static std::int32_t GetNotificationCode();
};
