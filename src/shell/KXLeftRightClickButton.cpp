/*
 * Turns mouse presses and releases into left and right clicks, which go through two virtual
 * methods to one handler.
 */
#include "shell/KXLeftRightClickButton.h"

#include <QMouseEvent>

KXLeftRightClickButton::KXLeftRightClickButton(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void KXLeftRightClickButton::OnLeftClick(Qt::KeyboardModifiers keys)
{
    if (m_handler)
        m_handler(false, keys);
}

void KXLeftRightClickButton::OnRightClick(Qt::KeyboardModifiers keys)
{
    if (m_handler)
        m_handler(true, keys);
}

void KXLeftRightClickButton::mousePressEvent(QMouseEvent* event)
{
    // QPushButton reacts to the left button alone, so the pressed look and the m_rightDown flag of
    // a right press are kept by hand until the release.
    if (event->button() == Qt::RightButton) {
        m_rightDown = true;
        setDown(true);
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void KXLeftRightClickButton::mouseReleaseEvent(QMouseEvent* event)
{
    const bool inside = rect().contains(event->position().toPoint());
    if (event->button() == Qt::RightButton) {
        const bool wasDown = m_rightDown;
        m_rightDown = false;
        setDown(false);
        event->accept();
        if (wasDown && inside && isEnabled())
            OnRightClick(event->modifiers());
        return;
    }
    // Read before the base class handles the release, which clears the down state.
    const bool wasDown = isDown();
    QPushButton::mouseReleaseEvent(event);
    // The enabled state is tested after the base class, whose clicked signal may have led to the
    // button being disabled.
    if (event->button() != Qt::LeftButton || !wasDown || !inside || !isEnabled())
        return;
    if (event->modifiers() & Qt::ShiftModifier)
        OnRightClick(event->modifiers());
    else
        OnLeftClick(event->modifiers());
}
