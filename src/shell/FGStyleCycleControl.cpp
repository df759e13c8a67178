/*
 * A click works out the next index and hands it to Step, which stores it through SetValue, updates
 * the text and calls the owner's handler.
 */
#include "shell/FGStyleCycleControl.h"

FGStyleCycleControl::FGStyleCycleControl(QWidget* parent, std::int32_t controlId, std::vector<std::string> names,
                                         std::int32_t notificationCode)
    : KXLeftRightClickButtonControl(parent), m_names(std::move(names)), m_notificationCode(notificationCode)
{
    setObjectName(QString("control%1").arg(controlId));
    SetValue(0);
}

FGStyleCycleControl::~FGStyleCycleControl() = default;

void FGStyleCycleControl::SetValue(std::int32_t value)
{
    const auto count = static_cast<std::int32_t>(m_names.size());
    m_value = value >= 0 && value < count ? value : 0;
    setText(count > 0 ? QString::fromStdString(m_names[static_cast<std::size_t>(m_value)]) : QString());
}

void FGStyleCycleControl::Step(std::int32_t value)
{
    SetValue(value);
    // The value is already stored here, so a handler that calls GetValue reads the new one.
    // SetValue on its own does not notify.
    if (m_notify)
        m_notify(m_notificationCode);
}

void FGStyleCycleControl::OnButtonTriggeredLeftClick()
{
    const auto count = static_cast<std::int32_t>(m_names.size());
    Step(count > 0 ? (m_value + 1) % count : 0);
}

void FGStyleCycleControl::OnButtonTriggeredRightClick()
{
    const auto count = static_cast<std::int32_t>(m_names.size());
    // From 0 this wraps to the last name. With no names it passes -1, which SetValue turns into 0
    // with an empty text.
    Step(m_value == 0 ? count - 1 : m_value - 1);
}
