/*
 * Collects the facts about one point of ground and paints them as icon rows followed by text
 * lines. SetData does the reading from the terrain table and stores plain values, so painting
 * needs no map data. Measure and Paint walk the same items and the same GetLines result but add up
 * their positions separately, so a change of spacing in one has to be matched in the other.
 * TextWidth and DrawTabbed are tied in the same way by their tab stops.
 */
#include "anim/Win32MapTerrainPopup.h"

#include "anim/Win32MapLayerIcons.h"
#include "map/MapMovementTable.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainTable.h"
#include "map/TerrainCellDescriptor.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegreesPerRadian = 57.29578f;
constexpr int kFootType = 1;
constexpr int kWheeledType = 5;
// Hit effects are read for troops in the open (cover 0) in the mode the
// popup shows.
constexpr std::int32_t kHitCover = 0;
constexpr std::int32_t kHitMode = 11;

// Tabs expand to the next multiple of eight average character widths.
int TextWidth(const QFontMetrics& metrics, const QString& text)
{
    // With an average width of 6 a stop comes every 48 pixels: text ending at 30 sends the next
    // part to 48, text ending exactly at 48 sends it to 96. Two tabs in a row give an empty part,
    // which moves on one stop.
    const int tab = 8 * metrics.averageCharWidth();
    int x = 0;
    bool first = true;
    for (const QString& part : text.split(QLatin1Char('\t'))) {
        if (!first)
            x = tab > 0 ? (x / tab + 1) * tab : x;
        first = false;
        x += metrics.horizontalAdvance(part);
    }
    return x;
}

void DrawTabbed(QPainter& painter, const QFontMetrics& metrics, int x, int y, const QString& text)
{
    const int tab = 8 * metrics.averageCharWidth();
    int at = 0;
    bool first = true;
    for (const QString& part : text.split(QLatin1Char('\t'))) {
        if (!first)
            at = tab > 0 ? (at / tab + 1) * tab : at;
        first = false;
        // drawText takes the baseline while y is the top of the line, hence the ascent.
        painter.drawText(x + at, y + metrics.ascent(), part);
        at += metrics.horizontalAdvance(part);
    }
}
} // namespace

Win32MapTerrainPopup::Win32MapTerrainPopup(std::string legendSheet)
{
    if (!legendSheet.empty())
        m_icons = std::make_unique<Win32MapLayerIcons>(std::move(legendSheet));
}

// Defined here because the header only declares Win32MapLayerIcons, and the unique_ptr needs the
// full type to delete it.
Win32MapTerrainPopup::~Win32MapTerrainPopup() = default;

std::int32_t Win32MapTerrainPopup::SlopeDegrees(float riseOverRun)
{
    // The cast drops the fraction: a rise over run of 0.5 is 26.57 degrees and gives 26.
    return static_cast<std::int32_t>(std::atan(riseOverRun) * kDegreesPerRadian);
}

const char* Win32MapTerrainPopup::FortificationName(std::int32_t code)
{
    switch (code) {
    case 3:
        return "DugIn";
    case 4:
        return "Entrenched";
    case 5:
        return "Fortified";
    default:
        return "None";
    }
}

void Win32MapTerrainPopup::SetData(FPPoint<std::int32_t> point, MapTerrainTable* terrain)
{
    m_items.clear();
    if (terrain == nullptr)
        return;
    const CPtr<const MapMovementTable> wheeled = terrain->GetMovementTable(kWheeledType, 0);
    const CPtr<const MapMovementTable> foot = terrain->GetMovementTable(kFootType, 0);
    if (wheeled.Get() == nullptr || foot.Get() == nullptr || !wheeled->IsValid() || !foot->IsValid())
        return;
    const std::int32_t height = terrain->GetHeightAt(point);
    m_motorisedRate = wheeled->GetValueAt(point);
    m_footRate = foot->GetValueAt(point);
    m_directHit = terrain->GetEffectAt(0, point, kHitCover, kHitMode).ToFloat();
    m_areaHit = terrain->GetEffectAt(1, point, kHitCover, kHitMode).ToFloat();
    // The scenario keeps no fortification of the ground itself: works are
    // the units' deployments, shown with the units.
    m_fortification = QString::fromLatin1(FortificationName(0));
    m_slope = static_cast<float>(SlopeDegrees(terrain->GetSlopeAt(point).ToFloat()));
    const TerrainCellDescriptor& descriptor = terrain->GetDescriptorAt(point);
    // The order of this list is the order of the rows. Each row carries the same height, which
    // GetLines reads back from the first one; the Clear row keeps that working where no layer
    // lies.
    for (const MapRegionLayer* layer : {descriptor.areaLayer, descriptor.vegetationLayer, descriptor.lineLayer})
        if (layer != nullptr)
            m_items.push_back({Win32MapLayerIcons::GetIconForLayerCode(layer->GetLayerCode()),
                               QString::fromUtf8(layer->GetName()), height});
    if (m_items.empty())
        m_items.push_back({kClearIcon, QStringLiteral("Clear"), height});
    Show(point);
}

QStringList Win32MapTerrainPopup::GetLines() const
{
    const std::int32_t z = m_items.empty() ? 0 : m_items.front().height;
    const FPPoint<std::int32_t> p = GetPoint();
    // The casts cut rather than round, so a hit chance of 0.125 shows as 12%.
    return {QStringLiteral("X:%1  Y:%2  Z:%3").arg(p.x).arg(p.y).arg(z),
            QStringLiteral("Foot:\t\t%1%").arg(m_footRate),
            QStringLiteral("Mot:\t\t%1%").arg(m_motorisedRate),
            QStringLiteral("Direct Hit:\t%1%").arg(static_cast<int>(m_directHit * 100)),
            QStringLiteral("Area Hit:\t%1%").arg(static_cast<int>(m_areaHit * 100)),
            QStringLiteral("Slope:\t\t%1 deg").arg(static_cast<int>(m_slope)),
            QStringLiteral("Fortifications:\t%1").arg(m_fortification)};
}

void Win32MapTerrainPopup::Measure(QPainter& painter, QSize& size)
{
    const QFontMetrics metrics(painter.font());
    m_lineHeight = metrics.height();
    int widest = 0;
    int total = 0;
    for (const Item& item : m_items) {
        widest = std::max(widest, TextWidth(metrics, item.name) + Win32MapLayerIcons::kIconSize + 4);
        total += std::max(m_lineHeight, Win32MapLayerIcons::kIconSize) + kRowGap;
    }
    for (const QString& line : GetLines()) {
        widest = std::max(widest, TextWidth(metrics, line));
        total += m_lineHeight;
    }
    // Paint starts 2 pixels in from the left and the top; the 4 leaves as much on the far sides.
    size = QSize(widest + 4, total + 4);
}

void Win32MapTerrainPopup::Paint(QPainter& painter)
{
    const QFontMetrics metrics(painter.font());
    const int row = std::max(metrics.height(), Win32MapLayerIcons::kIconSize);
    int y = 2;
    int lastItemTop = y;
    for (const Item& item : m_items) {
        if (m_icons != nullptr)
            m_icons->DrawIcon(painter, item.icon, QPoint(2, y));
        DrawTabbed(painter, metrics, 2 + Win32MapLayerIcons::kIconSize + 2,
                   y + (Win32MapLayerIcons::kIconSize - metrics.height()) / 2, item.name);
        lastItemTop = y;
        y += row + kRowGap;
    }
    // y has already moved past the last row and its gap, so the lines are placed from that row's
    // top, directly below its icon.
    y = lastItemTop + Win32MapLayerIcons::kIconSize;
    for (const QString& line : GetLines()) {
        DrawTabbed(painter, metrics, 2, y, line);
        y += metrics.height();
    }
}
