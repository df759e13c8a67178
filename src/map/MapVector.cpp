/*
 * Keeps the points of a drawn shape, packing each curve flag into the lowest bit of x. SetPoint
 * packs and GetPoint and GetCurveFlag unpack; the validity check and the bounds go through
 * GetPoint, so they see plain coordinates. Serialize moves the packed values unchanged, which
 * makes the packing part of the file format.
 */
#include "map/MapVector.h"

#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"

namespace
{
const CPodClassImp<MapVector, CPodAbstractFactoryImp<MapVector>> s_mapVectorClass(MapObj::GetStaticClassID(),
                                                                         *CPodClassRegistry::Get());
// Two int32 values, as Serialize reads them for each point.
constexpr std::int64_t kStoredPointSize = 8;
} // namespace

const CPodClass& MapVector::GetClass() const
{
    return s_mapVectorClass;
}

void MapVector::Serialize(CPodArchive& archive)
{
    MapObj::Serialize(archive);
    // When saving, this is the count written; when loading, the archive replaces it.
    std::int32_t count = static_cast<std::int32_t>(m_points.size());
    archive.SerializeInt32(count);
    if (archive.IsLoading()) {
        m_points.clear();
        // Checked before the resize, so a damaged count cannot cause a huge allocation. The
        // product is computed in 64 bits and cannot overflow. On failure the list stays empty.
        if (count < 0 || !archive.CanRead(count * kStoredPointSize)) {
            archive.SetFailed();
            return;
        }
        m_points.resize(static_cast<std::size_t>(count));
    }
    for (StoredPoint& point : m_points) {
        archive.SerializeInt32(point.xAndFlag);
        archive.SerializeInt32(point.y);
    }
}

FPPoint<std::int32_t> MapVector::GetPoint(std::uint32_t i) const
{
    // An index at or past the count throws std::out_of_range.
    const StoredPoint& point = m_points.at(i);
    // Arithmetic shift: the sign of x survives the flag bit.
    return FPPoint<std::int32_t>(point.xAndFlag >> 1, point.y);
}

bool MapVector::GetCurveFlag(std::uint32_t i) const
{
    return (m_points.at(i).xAndFlag & 1) != 0;
}

void MapVector::SetPointCount(std::uint32_t count)
{
    m_points.resize(count);
    MarkModified();
}

// With the curve flag, x = 5 is stored as 11; without it, x = -3 is stored as -6, which GetPoint
// shifts back to -3.
void MapVector::SetPoint(std::uint32_t i, const FPPoint<std::int32_t>& point, bool curve)
{
    StoredPoint& stored = m_points.at(i);
    // The top bit of x does not survive the shift: stored points hold 31-bit x.
    stored.xAndFlag = static_cast<std::int32_t>((static_cast<std::uint32_t>(point.x) << 1) | (curve ? 1U : 0U));
    stored.y = point.y;
    MarkModified();
}

void MapVector::AddPoint(const FPPoint<std::int32_t>& point, bool curve)
{
    // Adds a zero point first, because SetPoint only accepts an index that exists; SetPoint also
    // marks the change.
    m_points.emplace_back();
    SetPoint(static_cast<std::uint32_t>(m_points.size() - 1), point, curve);
}

bool MapVector::HasValidPoints() const
{
    for (std::uint32_t i = 0; i < GetPointCount(); ++i) {
        const FPPoint<std::int32_t> point = GetPoint(i);
        if (point.x < 0 || point.y < 0)
            return false;
    }
    return true;
}

FPRect<std::int32_t> MapVector::GetBounds() const
{
    // Throws on an empty list, so callers must make sure there is a point.
    FPPoint<std::int32_t> least = GetPoint(0);
    FPPoint<std::int32_t> most = least;
    for (std::uint32_t i = 1; i < GetPointCount(); ++i) {
        const FPPoint<std::int32_t> point = GetPoint(i);
        // The else is enough because least never exceeds most: an x below the one cannot be above
        // the other.
        if (point.x < least.x)
            least.x = point.x;
        else if (point.x > most.x)
            most.x = point.x;
        if (point.y < least.y)
            least.y = point.y;
        else if (point.y > most.y)
            most.y = point.y;
    }
    return FPRect<std::int32_t>(least, most);
}
