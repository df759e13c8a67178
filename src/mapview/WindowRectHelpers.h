#pragma once

#include <QRect>

class QWidget;

// A window's rectangle as its parent sees it: in the parent's client
// coordinates for a child window, on the screen for a top-level one. An
// empty rectangle for no window.
QRect GetWindowRectInParent(const QWidget* window);
// Moves the window's top-left corner to (x, y) of its parent's coordinates
// (the screen's for a top-level window), keeping its size, and repaints it.
void MoveWindowTo(QWidget* window, int x, int y);
