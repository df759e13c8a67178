#pragma once

#include "map/MapContainer.h"
#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>

// A terrain layer with the attributes of its terrain type: a feature height
// and eighteen effect factors that the terrain table combines into movement,
// fire and visibility effects.
class MapRegionLayer : public MapContainer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 31; }
    static constexpr const char* GetStaticClassName() { return "MapRegionLayer"; }

    static constexpr int kHitEffectCount = 2;
    static constexpr int kMoveEffectCount = 6;
    static constexpr int kVisEffectCount = 10;
    static constexpr int kAttributeCount = kHitEffectCount + kMoveEffectCount + kVisEffectCount;
    static constexpr int kFirstMoveAttribute = kHitEffectCount;
    static constexpr int kFirstVisAttribute = kHitEffectCount + kMoveEffectCount;

    MapRegionLayer();

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;

    // Metres above the ground (woods, buildings, dikes); for line of sight.
    std::int32_t GetHeight() const { return m_height; }
    void SetHeight(std::int32_t height);

    // Index 0 direct fire, 1 area fire.
    CPodFloat GetHitEffect(int index) const;
    void SetHitEffect(int index, CPodFloat value);
    // By movement type 0 Bicycle .. 5 Wheeled: 1.0 no hindrance, 0 impassable.
    CPodFloat GetMoveEffect(int movementType) const;
    void SetMoveEffect(int movementType, CPodFloat value);
    // By slot 3 x target + activity.
    CPodFloat GetVisEffect(int slot) const;
    void SetVisEffect(int slot, CPodFloat value);

    // Indices outside a group's range read as 0 and are not written.
    CPodFloat GetAttribute(int index) const;
    void SetAttribute(int index, CPodFloat value);

private:
    std::int32_t m_height = 0;
    std::array<CPodFloat, kAttributeCount> m_attributes;
};
