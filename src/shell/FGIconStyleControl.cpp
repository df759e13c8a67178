#include "shell/FGIconStyleControl.h"
#include "frontend/KXAllocateNotificationCode.h"

FGIconStyleControl::FGIconStyleControl(QWidget* parent)
    : KXLeftRightClickButtonControl(parent), m_names{"Traditional", "NATO (APP-6)", "2525C"}
{
    setObjectName(QString("control%1").arg(kControlId));
    SetValue(0);
}

FGIconStyleControl::~FGIconStyleControl() = default;

std::int32_t FGIconStyleControl::GetNotificationCode()
{
    static const std::int32_t code = KXAllocateNotificationCode();
    return code;
}

void FGIconStyleControl::SetValue(std::int32_t value)
{
    const auto count = static_cast<std::int32_t>(m_names.size());
    m_value = value >= 0 && value < count ? value : 0;
    setText(QString::fromStdString(m_names[static_cast<std::size_t>(m_value)]));
}

void FGIconStyleControl::OnButtonTriggeredLeftClick()
{
    SetValue((m_value + 1) % 3);
    if (m_notify)
        m_notify(GetNotificationCode());
}

void FGIconStyleControl::OnButtonTriggeredRightClick()
{
    SetValue(m_value == 0 ? 2 : m_value - 1);
    if (m_notify)
        m_notify(GetNotificationCode());
}
