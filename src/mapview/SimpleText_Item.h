#pragma once

class QPainter;

// One item of a text block: measured at a width, drawn at a point.
class SimpleText_Item
{
public:
    virtual ~SimpleText_Item() = default;
    // The item's height at that width, in the painter's fonts.
    virtual int Measure(QPainter& dc, int width) const = 0;
    virtual void Draw(QPainter& dc, int width, int x, int y) const = 0;
};
