#pragma once

#include "foundation/FPPoint.h"
#include "map/MapVector.h"

#include <cstdint>
#include <vector>

// An open polyline of a line layer (road, river, rail, bridge, dike).
class MapLine : public MapVector
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 34; }
    static constexpr const char* GetStaticClassName() { return "MapLine"; }

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    void Accept(MapCode& code) override;

    std::int32_t GetLineValue() const { return m_lineValue; }
    void SetLineValue(std::int32_t value);

    // The terrain-grid cells (column, row) the line passes through; the
    // terrain build fills it for the crossing layers.
    std::vector<FPPoint<std::int32_t>>& GetCoveredCells() { return m_coveredCells; }

private:
    std::int32_t m_lineValue = 0;
    std::vector<FPPoint<std::int32_t>> m_coveredCells;
};
