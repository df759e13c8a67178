#pragma once

#include "anim/Win32MapInfoPopup.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MapTerrainTable;
class Win32MapLayerIcons;

// The terrain information popup: the ground at a point with its legend
// icons (the area, vegetation and line layers there, "Clear" for open
// ground), then its coordinates and height, the movement rates on foot and
// motorised, the direct and area fire hit chances, the slope and the
// fortification. A legend sheet that cannot be loaded leaves the icons blank;
// the text is shown all the same.
class Win32MapTerrainPopup final : public Win32MapInfoPopup
{
public:
    struct Item
    {
        std::int32_t icon = 0;
        QString name;
        std::int32_t height = 0;
    };
    static constexpr std::int32_t kClearIcon = 25;
    static constexpr int kRowGap = 2;

    // The legend sheet's path (empty: none).
    explicit Win32MapTerrainPopup(std::string legendSheet);
    ~Win32MapTerrainPopup() override;

    // Fills the figures and items from the terrain at the point and shows
    // the popup. Without a terrain table or its movement tables the items
    // stay empty and the popup's visibility does not change.
    void SetData(FPPoint<std::int32_t> point, MapTerrainTable* terrain);

    void Measure(QPainter& painter, QSize& size) override;
    void Paint(QPainter& painter) override;

    const std::vector<Item>& GetItems() const noexcept { return m_items; }
    // The seven lines under the items.
    QStringList GetLines() const;
    std::int32_t GetFootRate() const noexcept { return m_footRate; }
    std::int32_t GetMotorisedRate() const noexcept { return m_motorisedRate; }
    float GetSlope() const noexcept { return m_slope; }
    Win32MapLayerIcons* GetIcons() const noexcept { return m_icons.get(); }

    // The slope in whole degrees of a rise over run.
    static std::int32_t SlopeDegrees(float riseOverRun);
    // The fortification's name for the scenario's code.
    static const char* FortificationName(std::int32_t code);

private:
    std::unique_ptr<Win32MapLayerIcons> m_icons;
    std::int32_t m_lineHeight = 0;
    std::int32_t m_motorisedRate = 0;
    std::int32_t m_footRate = 0;
    float m_directHit = 0;
    float m_areaHit = 0;
    float m_slope = 0;
    QString m_fortification = QStringLiteral("None");
    std::vector<Item> m_items;
};
