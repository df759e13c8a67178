#pragma once

#include "mapview/BetterBitmap.h"

#include <cstdint>
#include <vector>

// One 256 x 256 tile of the map at one zoom level, kept by the tile cache.
// Its bitmap is made on first use and kept when the entry is reused for
// another tile; the rendered flag says whether it holds this tile's picture.
// The tile's terrain codes are kept beside it, so a change of light or ground
// condition only colours them again.
class BitmapCacheEntry
{
public:
    BitmapCacheEntry() = default;
    virtual ~BitmapCacheEntry() = default;
    BitmapCacheEntry(const BitmapCacheEntry&) = delete;
    BitmapCacheEntry& operator=(const BitmapCacheEntry&) = delete;

    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t zoom = 0;
    BetterBitmap bitmap;
    bool rendered = false;
    // 256 x 256 codes at scale 1, 512 x 512 at scale 2; scale 0 when the
    // entry holds no codes of this tile.
    std::vector<std::uint8_t> codes;
    std::int32_t codesScale = 0;
};
