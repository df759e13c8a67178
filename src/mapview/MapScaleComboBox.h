#pragma once

#include <QComboBox>

#include <cstdint>

class QRect;

// The map-scale box of a view frame: one entry per zoom level, from
// "2 Metres Per Pixel" (level 1) to "64 Metres Per Pixel" (level 6).
class MapScaleComboBox final : public QComboBox
{
public:
    static constexpr std::int32_t kControlId = 1873;
    static constexpr int kDropDownHeight = 500;

    MapScaleComboBox();

    // Places the box at the rectangle of the parent; its list opens up to
    // the drop-down height.
    bool Create(const QRect& rectangle, QWidget* parent);
    // Moves the box to the rectangle and repaints it; its list keeps opening
    // down to the drop-down height.
    void Reposition(const QRect& rectangle);
    void SetZoomLevel(int level);
    // The level of the selected entry; 0 when none is selected.
    int GetZoomLevel() const;
};
