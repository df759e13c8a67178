#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One row of the map layer list: a layer with its icon (a cell number of
// the owner's icon sheet) and one check per column (0 or 1). The owner
// keeps the records; the control only points at them.
struct LayerItem
{
    static constexpr std::size_t kColumnCount = 5;

    LayerItem() = default;
    LayerItem(std::string layerName, std::int32_t layerIcon = 0) : name(std::move(layerName)), icon(layerIcon) {}
    virtual ~LayerItem() = default;
    LayerItem(const LayerItem&) = default;
    LayerItem& operator=(const LayerItem&) = default;

    std::string name;
    std::int32_t icon = 0;
    std::array<std::int32_t, kColumnCount> checks{};
};

// A group of layers: a row of its own, its layers below it while expanded.
struct LayerHeader : LayerItem
{
    using LayerItem::LayerItem;

    std::int32_t expanded = 0;
    std::vector<LayerItem*> children;
};
