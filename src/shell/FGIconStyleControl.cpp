/*
 * Gives the style cycling button its three captions and one notification code, allocated on first
 * use and then shared.
 */
#include "shell/FGIconStyleControl.h"
#include "frontend/KXAllocateNotificationCode.h"

FGIconStyleControl::FGIconStyleControl(QWidget* parent)
    : FGStyleCycleControl(parent, kControlId, {"Traditional", "NATO (APP-6)", "2525C"}, GetNotificationCode())
{
}

std::int32_t FGIconStyleControl::GetNotificationCode()
{
    static const std::int32_t code = KXAllocateNotificationCode();
    return code;
}
