/*
 * Gives the style cycle button its four captions and a notification code that is allocated on
 * first use and then shared by all instances.
 */
#include "shell/FGFootprintStyleControl.h"
#include "frontend/KXAllocateNotificationCode.h"

FGFootprintStyleControl::FGFootprintStyleControl(QWidget* parent)
    : FGStyleCycleControl(parent, kControlId, {"Box", "Filled Box", "Rounded", "Filled && Rounded"},
                          GetNotificationCode())
{
}

std::int32_t FGFootprintStyleControl::GetNotificationCode()
{
    static const std::int32_t code = KXAllocateNotificationCode();
    return code;
}
