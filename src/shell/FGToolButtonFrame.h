#pragma once

#include <QRect>

class QPainter;

// The frame the orders and tools tabs' buttons draw under their pictures:
// dark olive, raised, or sunk while pressed.
class FGToolButtonFrame
{
public:
    static void Draw(QPainter& painter, const QRect& rect, bool sunk);
};
