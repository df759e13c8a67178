/*
 * Sorts a button's activations into two virtual handlers. Left clicks and the keyboard stay with
 * QPushButton and arrive through its clicked signal, while right clicks are followed here from
 * press to release.
 */
#include "frontend/KXLeftRightClickButtonControl.h"

#include <QApplication>
#include <QMouseEvent>


KXLeftRightClickButtonControl::KXLeftRightClickButtonControl(QWidget* parent) : QPushButton(parent)
{
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // it.
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (QApplication::keyboardModifiers() & Qt::ShiftModifier)
            OnButtonTriggeredRightClick();
        else
            OnButtonTriggeredLeftClick();
    });
}

KXLeftRightClickButtonControl::~KXLeftRightClickButtonControl() = default;

void KXLeftRightClickButtonControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        m_rightPressed = true;
        setDown(true);
        event->accept();
        return;
    }
    QPushButton::mousePressEvent(event);
}

void KXLeftRightClickButtonControl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        // As with a left click, the release counts when the press began here and the pointer is
        // still over the button.
        const bool inside = rect().contains(event->position().toPoint());
        const bool pressed = m_rightPressed;
        m_rightPressed = false;
        setDown(false);
        event->accept();
        if (pressed && inside)
            OnButtonTriggeredRightClick();
        return;
    }
    QPushButton::mouseReleaseEvent(event);
}

