#pragma once

#include <cstdint>
#include <memory>

class MapOffscreenCache;
class MapPatternTable;
class QRect;
class Win32MapDrawLayers;

// Makes the rasterisers of the tile cache and colours their codes; the
// strategic map gives the cache a factory of its own layered rasteriser.
class Win32MapDrawFactory
{
public:
    virtual ~Win32MapDrawFactory() = default;
    virtual std::unique_ptr<Win32MapDrawLayers> CreateDrawLayers();
    // Null is allowed.
    virtual void DeleteDrawLayers(std::unique_ptr<Win32MapDrawLayers> layers);
    // The codes of the rectangle (rows codesStride bytes apart) into 32-bit
    // pixels (rows pixelStride pixels apart), shaded by the imagery variant.
    virtual void ConvertCodes(MapPatternTable& patterns, int zoom, const QRect& rect, const std::uint8_t* codes,
                              int codesStride, std::uint32_t* pixels, int pixelStride, std::int32_t variant);

    // The cache that owns the factory, set when it takes it.
    void SetCache(MapOffscreenCache* cache) { m_cache = cache; }
    MapOffscreenCache* GetCache() const { return m_cache; }

private:
    MapOffscreenCache* m_cache = nullptr;
};
