/*
 * Steps a distance through a list of five values and shows it as text. Each click works from the
 * current value, refreshes the text and then calls the handler, which can therefore read the new
 * value. The list is only pointed to, so it must outlive the control, and it must be in ascending
 * order for the searches to work.
 */
#include "shell/FGFrontageDepthControl.h"

FGFrontageDepthControl::FGFrontageDepthControl(QWidget* parent, std::int32_t kind, const Steps* steps)
    : KXLeftRightClickButton(parent), m_kind(kind), m_steps(steps), m_value(steps != nullptr ? (*steps)[0] : 0)
{
    ShowText();
}

void FGFrontageDepthControl::SetAutomatic(bool automatic)
{
    if (automatic == m_automatic)
        return;
    m_automatic = automatic;
    ShowText();
}

void FGFrontageDepthControl::SetValue(std::int32_t metres)
{
    m_automatic = metres == 0;
    m_value = metres != 0 ? metres : (m_steps != nullptr ? (*m_steps)[0] : 0);
    ShowText();
}

void FGFrontageDepthControl::ShowText()
{
    setText(m_automatic ? QStringLiteral("Auto") : QStringLiteral("%1m").arg(m_value));
}

void FGFrontageDepthControl::OnLeftClick(Qt::KeyboardModifiers)
{
    if (m_steps == nullptr)
        return;
    if (m_automatic) {
        m_automatic = false;
        m_value = 0;
    }
    // Stays if nothing is larger. With steps 100 to 500 by hundreds, 250 goes to 300 and 500 wraps
    // to 100.
    std::int32_t next = (*m_steps)[0];
    for (const std::int32_t step : *m_steps)
        if (step > m_value) {
            next = step;
            break;
        }
    m_value = next;
    ShowText();
    if (m_stepped)
        m_stepped(*this);
}

void FGFrontageDepthControl::OnRightClick(Qt::KeyboardModifiers)
{
    if (m_steps == nullptr)
        return;
    if (m_automatic) {
        m_automatic = false;
        m_value = 0;
    }
    // From "Auto" the value is 0, so with positive steps nothing is smaller and the last one
    // stands.
    std::int32_t next = m_steps->back();
    for (auto it = m_steps->rbegin(); it != m_steps->rend(); ++it)
        if (*it < m_value) {
            next = *it;
            break;
        }
    m_value = next;
    ShowText();
    if (m_stepped)
        m_stepped(*this);
}
