#pragma once

#include "mapview/GameIcons.h"

#include <QPoint>

#include <cstdint>
#include <string>

class QPainter;

// The map's legend: one sheet of 27 x 27 pixel icons, eight to a row, one
// per kind of ground. A sheet that cannot be loaded draws nothing.
class Win32MapLayerIcons final : public GameIcons
{
public:
    static constexpr int kIconSize = 27;
    static constexpr int kIconsPerRow = 8;

    explicit Win32MapLayerIcons(std::string filePath);

    // Icon n at the point (its top-left); false when nothing was drawn.
    bool DrawIcon(QPainter& painter, std::int32_t index, QPoint topLeft);

    // The legend icon of a map layer, from its layer code.
    static std::int32_t GetIconForLayerCode(std::int32_t layerCode);
};
