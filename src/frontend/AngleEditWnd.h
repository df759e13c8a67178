#pragma once

#include <QWidget>

class AngleCtrl;

// The enlarged dial an angle control opens over itself while the mouse
// button is held: it takes the mouse, turns the pointer's position around
// its centre into the owner's angle, and goes when the button is released
// or the mouse is taken from it.
class AngleEditWnd final : public QWidget
{
public:
    explicit AngleEditWnd(AngleCtrl& owner);
    ~AngleEditWnd() override;

    // The angle of a pointer offset from the centre (0 up, pi/2 left).
    static double AngleOfOffset(QPoint offset);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    AngleCtrl& m_owner;
    bool m_hasCapture = false;
};
