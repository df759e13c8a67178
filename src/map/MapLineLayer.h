#pragma once

#include "map/MapRegionLayer.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A terrain layer of polylines (roads, rail, rivers, bridges, dikes).
class MapLineLayer : public MapRegionLayer
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 35; }
    static constexpr const char* GetStaticClassName() { return "MapLineLayer"; }

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;
    MapObj* Validate() override;

    // Kept with the layer for the map's editors; the game reads none of them.
    std::uint8_t GetLineFlag() const { return m_lineFlag; }
    std::int32_t GetLineValue() const { return m_lineValue; }
    CPodFloat GetLineFactor() const { return m_lineFactor; }
    void SetLineFlag(std::uint8_t flag);
    void SetLineValue(std::int32_t value);
    void SetLineFactor(CPodFloat factor);

private:
    std::uint8_t m_lineFlag = 0;
    std::int32_t m_lineValue = 0;
    CPodFloat m_lineFactor;
};
