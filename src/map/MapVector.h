#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"
#include "map/MapObj.h"

#include <cstdint>
#include <vector>

// A drawn shape of map points: a closed polygon (MapArea) or an open
// polyline (MapLine). Each point may be marked as a curve point, which the
// drawing smooths; unmarked points are corners.
class MapVector : public MapObj
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 27; }
    static constexpr const char* GetStaticClassName() { return "MapVector"; }

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::uint32_t GetPointCount() const { return static_cast<std::uint32_t>(m_points.size()); }
    // Point i without its curve flag; i must be below the point count.
    FPPoint<std::int32_t> GetPoint(std::uint32_t i) const;
    bool GetCurveFlag(std::uint32_t i) const;
    // Shrinks the list, or grows it with corner points (0, 0).
    void SetPointCount(std::uint32_t count);
    void SetPoint(std::uint32_t i, const FPPoint<std::int32_t>& point, bool curve = false);
    void AddPoint(const FPPoint<std::int32_t>& point, bool curve = false);

    // Whether no point has a negative coordinate (true for no points).
    bool HasValidPoints() const;
    // The smallest rectangle holding every point; requires a point.
    FPRect<std::int32_t> GetBounds() const;

private:
    // As stored: x shifted left by one with the curve flag in bit 0, then y.
    struct StoredPoint
    {
        std::int32_t xAndFlag = 0;
        std::int32_t y = 0;
    };

    std::vector<StoredPoint> m_points;
};
