#include "mapview/WindowRectHelpers.h"

#include <QWidget>

QRect GetWindowRectInParent(const QWidget* window)
{
    if (window == nullptr)
        return QRect();
    // The frame's rectangle: for a child the same as its geometry.
    return window->isWindow() ? window->frameGeometry() : window->geometry();
}

void MoveWindowTo(QWidget* window, int x, int y)
{
    if (window == nullptr)
        return;
    window->move(x, y);
    window->update();
}
