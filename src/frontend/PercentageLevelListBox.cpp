/*
 * Lets the user pick a band by click or by press, drag and release, then writes that band's
 * midpoint to the owning control. The current row follows the mouse and is what gets committed. A
 * flag and the last press point tell a plain click from a drag, and so decide whether a release
 * chooses or is ignored.
 */
#include "frontend/PercentageLevelListBox.h"

#include "foundation/FPRatingScale.h"
#include "frontend/PercentageLevelCtrl.h"

#include <QApplication>
#include <QMouseEvent>

#include <cstdlib>

PercentageLevelListBox::PercentageLevelListBox(PercentageLevelCtrl& owner, QPoint pressPoint)
    : QListWidget(&owner), m_owner(owner), m_pressPoint(pressPoint)
{
    setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    // Closing destroys the list, which clears the owner's guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setMouseTracking(true);
    setFont(owner.font());
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setSpacing(0);
}

bool PercentageLevelListBox::IsInside(QPoint point) const
{
    return viewport()->rect().contains(point);
}

void PercentageLevelListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if ((event->buttons() & Qt::LeftButton) != 0 && m_stillPressed) {
        // The press that opened the list becomes a drag once it leaves the
        // drag distance around where it started.
        const QPoint moved = viewport()->mapToGlobal(point) - m_pressPoint;
        // With a drag distance of 10, a move of 5 pixels is still a press and 6 along either axis
        // makes it a drag.
        const int half = QApplication::startDragDistance() / 2;
        if (std::abs(moved.x()) > half || std::abs(moved.y()) > half)
            m_stillPressed = false;
    }
    QListWidgetItem* under = itemAt(point);
    if (under != nullptr && under != currentItem())
        setCurrentItem(under);
}

void PercentageLevelListBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    m_pressPoint = viewport()->mapToGlobal(point);
    // Set again so that the release of this same click is ignored, unless a drag comes between;
    // the choice is already committed below.
    m_stillPressed = true;
    if (IsInside(point)) {
        if (QListWidgetItem* under = itemAt(point))
            setCurrentItem(under);
        Commit();
    }
    close();
}

void PercentageLevelListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // The release of the opening click ends here and leaves the list open for a second click.
    if (m_stillPressed)
        return;
    const QPoint point = event->position().toPoint();
    if (IsInside(point)) {
        if (QListWidgetItem* under = itemAt(point))
            setCurrentItem(under);
        Commit();
    }
    close();
}

void PercentageLevelListBox::hideEvent(QHideEvent* event)
{
    QListWidget::hideEvent(event);
    close();
}

void PercentageLevelListBox::Commit()
{
    const int band = currentRow();
    // Row -1 means no word is current, and the level then stays as it is.
    if (band >= 0 && m_owner.GetRatingScale() != nullptr)
        m_owner.SetValue(m_owner.GetRatingScale()->GetBandMidpoint(band));
}
