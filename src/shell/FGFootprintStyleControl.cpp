#include "shell/FGFootprintStyleControl.h"
#include "frontend/KXAllocateNotificationCode.h"

FGFootprintStyleControl::FGFootprintStyleControl(QWidget* parent)
    : KXLeftRightClickButtonControl(parent), m_names{"Box", "Filled Box", "Rounded", "Filled && Rounded"}
{
    setObjectName(QString("control%1").arg(kControlId));
    SetValue(0);
}

FGFootprintStyleControl::~FGFootprintStyleControl() = default;

std::int32_t FGFootprintStyleControl::GetNotificationCode()
{
    static const std::int32_t code = KXAllocateNotificationCode();
    return code;
}

void FGFootprintStyleControl::SetValue(std::int32_t value)
{
    const auto count = static_cast<std::int32_t>(m_names.size());
    m_value = value >= 0 && value < count ? value : 0;
    // "&&" shows one ampersand on a button.
    setText(QString::fromStdString(m_names[static_cast<std::size_t>(m_value)]));
}

void FGFootprintStyleControl::OnButtonTriggeredLeftClick()
{
    SetValue((m_value + 1) & 3);
    if (m_notify)
        m_notify(GetNotificationCode());
}

void FGFootprintStyleControl::OnButtonTriggeredRightClick()
{
    SetValue(m_value == 0 ? 3 : m_value - 1);
    if (m_notify)
        m_notify(GetNotificationCode());
}
