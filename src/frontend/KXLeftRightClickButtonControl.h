#pragma once

#include <QPushButton>

#include <cstdint>

// A push button that tells a left click from a right click (or a click with
// Shift held, which counts as a right click): cycling buttons step forward on
// the one and back on the other. A disabled button takes neither.
class KXLeftRightClickButtonControl : public QPushButton
{
public:
    explicit KXLeftRightClickButtonControl(QWidget* parent);
    ~KXLeftRightClickButtonControl() override;

protected:
    virtual void OnButtonTriggeredLeftClick() = 0;
    virtual void OnButtonTriggeredRightClick() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_rightPressed = false;
};

