#pragma once

#include <QListWidget>

class PercentageLevelCtrl;

// The pop-up list of a percentage level control's five words. The press
// that opened it may be released where it started without choosing; a
// release after a move beyond the drag distance, or a later click, over a
// word sets the control to that band's midpoint. The list goes when it
// loses the mouse.
class PercentageLevelListBox final : public QListWidget
{
public:
    // pressPoint: the press that opened the list, in global coordinates.
    PercentageLevelListBox(PercentageLevelCtrl& owner, QPoint pressPoint);

    bool IsStillPressed() const noexcept { return m_stillPressed; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Commit();
    bool IsInside(QPoint point) const;

    PercentageLevelCtrl& m_owner;
    QPoint m_pressPoint;
    bool m_stillPressed = true;
};
