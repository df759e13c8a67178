#pragma once

#include "shell/FGStyleCycleControl.h"

// The unit icon style button: "Traditional", "NATO (APP-6)" and "2525C".
class FGIconStyleControl final : public FGStyleCycleControl
{
public:
    static constexpr std::int32_t kControlId = 6416;

    explicit FGIconStyleControl(QWidget* parent);
    static std::int32_t GetNotificationCode();
};
