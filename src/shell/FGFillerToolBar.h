#pragma once

#include <QWidget>

// An empty bar that takes the width the other bars leave in their row; a
// click on it does nothing.
class FGFillerToolBar final : public QWidget
{
public:
    explicit FGFillerToolBar(QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
