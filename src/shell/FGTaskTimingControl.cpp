/*
 * Lays out three buttons for days, hours and minutes and turns their clicks into signed steps. The
 * derived class holds the value: Step changes it and ShowValue writes it on the buttons. Create
 * must run before the control can show anything; until then Refresh does nothing.
 */
#include "shell/FGTaskTimingControl.h"

#include "shell/KXLeftRightClickButton.h"

#include <QLabel>

FGTaskTimingControl::FGTaskTimingControl(QWidget* parent) : QWidget(parent) {}

void FGTaskTimingControl::GetPartIds(int controlId, int& days, int& hours, int& minutes)
{
    // Each control id owns three ids in a row: 1148 gives 1013, 1014 and 1015. An id not listed
    // gets 1007 to 1009.
    int first = 1007;
    switch (controlId) {
    case 2151:
        first = 1010;
        break;
    case 1148:
        first = 1013;
        break;
    case 2613:
        first = 1016;
        break;
    default:
        break;
    }
    days = first;
    hours = first + 1;
    minutes = first + 2;
}

void FGTaskTimingControl::Create(const QRect& rect, int id)
{
    m_id = id;
    setObjectName(QStringLiteral("control%1").arg(id));
    setGeometry(rect);
    const int w = rect.width();
    const int h = rect.height();
    // Four units share the width less 10 pixels of gaps, and days take two. At width 90 a unit is
    // 20: days 0 to 40, hours 42 to 62, colon 64 to 68, minutes 70 to 90.
    const int u = (w - 10) / 4;
    int ids[3];
    GetPartIds(id, ids[0], ids[1], ids[2]);
    const auto make = [this, h, &ids](int part, int left, int right) {
        auto* button = new KXLeftRightClickButton(this);
        button->setObjectName(QStringLiteral("control%1").arg(ids[part]));
        button->setGeometry(left, 0, right - left, h);
        button->SetHandler(
            [this, part](bool down, Qt::KeyboardModifiers keys) { OnPartClicked(part, down, keys); });
        return button;
    };
    m_days = make(0, 0, 2 * u);
    m_hours = make(1, 2 * u + 2, 3 * u + 2);
    auto* colon = new QLabel(QStringLiteral(":"), this);
    colon->setAlignment(Qt::AlignCenter);
    colon->setGeometry(3 * u + 4, 0, 4, h);
    m_minutes = make(2, 3 * u + 10, 4 * u + 10);
    Refresh();
}

void FGTaskTimingControl::Refresh()
{
    if (m_days != nullptr)
        ShowValue(*m_days, *m_hours, *m_minutes);
}

void FGTaskTimingControl::OnPartClicked(int part, bool down, Qt::KeyboardModifiers keys)
{
    if (!isEnabled())
        return;
    const int sign = down ? -1 : 1;
    if (part == 0)
        Step(sign, 0, 0);
    else if (part == 1)
        Step(0, sign, 0);
    else
        Step(0, 0, sign * ((keys & Qt::ControlModifier) ? 1 : 5));
    // The buttons are redrawn before the owner is told, so the handler finds the new value shown.
    Refresh();
    if (m_changed)
        m_changed(*this);
}
