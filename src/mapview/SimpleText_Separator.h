#pragma once

#include "mapview/SimpleText_Item.h"

// A gap of a fixed height that draws nothing.
class SimpleText_Separator final : public SimpleText_Item
{
public:
    explicit SimpleText_Separator(int height) : m_height(height) {}

    int Measure(QPainter&, int) const override { return m_height; }
    void Draw(QPainter&, int, int, int) const override {}

private:
    int m_height;
};
