/*
 * The tile cache's default hooks: a plain Win32MapDrawLayers made on the heap, destroyed when
 * handed back, and a colouring step that passes its arguments unchanged to the pattern table. A
 * subclass can replace each of them.
 */
#include "mapview/Win32MapDrawFactory.h"

#include "mapview/MapPatternTable.h"
#include "mapview/Win32MapDrawLayers.h"

#include <QRect>

std::unique_ptr<Win32MapDrawLayers> Win32MapDrawFactory::CreateDrawLayers()
{
    return std::make_unique<Win32MapDrawLayers>();
}

void Win32MapDrawFactory::DeleteDrawLayers(std::unique_ptr<Win32MapDrawLayers> layers)
{
    layers.reset();
}

void Win32MapDrawFactory::ConvertCodes(MapPatternTable& patterns, int zoom, const QRect& rect,
                                       const std::uint8_t* codes, int codesStride, std::uint32_t* pixels,
                                       int pixelStride, std::int32_t variant)
{
    patterns.ConvertCodesToRgb32(zoom, rect, codes, codesStride, pixels, pixelStride, variant);
}
