#pragma once

#include "mapview/Win32StratMapBase.h"

#include <QWidget>

class GameDocument;
class Win32MapView;

// The small overview map of the game window: a black one-pixel frame round
// the overview, clicks and drags passed to it, a repaint when it asks.
class FGStratMapControl final : public QWidget, public Win32StratMapBase
{
public:
    static constexpr int kWidth = 128;
    static constexpr int kHeight = 129;

    FGStratMapControl();

    // Attaches the overview to the document and the main view, then places
    // the control at the point of the parent.
    bool Create(const QPoint& point, QWidget* parent, GameDocument* document, Win32MapView* mainView);

    void Refresh() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
