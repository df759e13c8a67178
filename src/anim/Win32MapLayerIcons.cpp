#include "anim/Win32MapLayerIcons.h"

#include "mapview/BetterBitmap.h"
#include "mapview/MaskedImage.h"

#include <QPainter>

Win32MapLayerIcons::Win32MapLayerIcons(std::string filePath) : GameIcons(std::move(filePath), QSize()) {}

bool Win32MapLayerIcons::DrawIcon(QPainter& painter, std::int32_t index, QPoint topLeft)
{
    if (index < 0)
        return false;
    const QImage& sheet = GetImage().GetCutOut();
    const QRect source(kIconSize * (index % kIconsPerRow), kIconSize * (index / kIconsPerRow), kIconSize, kIconSize);
    if (sheet.isNull() || !sheet.rect().contains(source))
        return false;
    painter.drawImage(topLeft, sheet, source);
    return true;
}

std::int32_t Win32MapLayerIcons::GetIconForLayerCode(std::int32_t layerCode)
{
    // The legend follows the layer table from Ground (code 2) on, up to
    // the sheet's last icon; "Clear" has an icon of its own.
    constexpr std::int32_t kFirstCode = 2;
    constexpr std::int32_t kIconCount = 32;
    if (layerCode < kFirstCode)
        return -1;
    return (layerCode - kFirstCode) % kIconCount;
}
