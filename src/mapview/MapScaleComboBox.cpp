/*
 * Fills a combo box with zoom levels 1 to 6 and converts between a level and its entry, whose
 * index is the level less one and whose data is the level itself.
 */
#include "mapview/MapScaleComboBox.h"

#include <QAbstractItemView>
#include <QRect>
#include <QString>

namespace
{
constexpr int kMapScaleFirstLevel = 1;
constexpr int kMapScaleLastLevel = 6;
} // namespace

MapScaleComboBox::MapScaleComboBox()
{
    setObjectName(QStringLiteral("control%1").arg(kControlId));
    // The scale doubles with each level: level 3 gives 1 << 3, so 8 metres.
    for (int level = kMapScaleFirstLevel; level <= kMapScaleLastLevel; ++level)
        addItem(QStringLiteral("%1 Metres Per Pixel").arg(1 << level), level);
}

bool MapScaleComboBox::Create(const QRect& rectangle, QWidget* parent)
{
    if (parent == nullptr)
        return false;
    setParent(parent);
    Reposition(rectangle);
    // Six entries always fit in the drop-down height.
    setMaxVisibleItems(count());
    view()->setMaximumHeight(kDropDownHeight);
    show();
    return true;
}

void MapScaleComboBox::Reposition(const QRect& rectangle)
{
    setGeometry(rectangle);
    update();
}

void MapScaleComboBox::SetZoomLevel(int level)
{
    // Level 4 selects index 3; a level outside 1 to 6 clears the selection, after which
    // GetZoomLevel returns 0.
    setCurrentIndex(level >= kMapScaleFirstLevel && level <= kMapScaleLastLevel ? level - kMapScaleFirstLevel : -1);
}

int MapScaleComboBox::GetZoomLevel() const
{
    return currentIndex() < 0 ? 0 : currentData().toInt();
}
