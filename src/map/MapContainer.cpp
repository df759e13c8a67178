/*
 * Keeps a node's ordered children, layer code, name and coverage list, and moves them to or from
 * an archive through one routine for both directions. Walks pass through Accept to the children,
 * and coverage work is handed to MapCoverageGrid. Changes made through the setters mark the object
 * modified.
 */
#include "map/MapContainer.h"

#include "map/MapCoverageGrid.h"
#include "map/MapVersions.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"

namespace
{
const CPodClassImp<MapContainer, CPodAbstractFactoryImp<MapContainer>> s_mapContainerClass(MapObj::GetStaticClassID(),
                                                                               *CPodClassRegistry::Get());

// Stored size of a coverage cell, for checking a count read from a file
// before anything grows.
constexpr std::int64_t kStoredCoverageSize = 12;

// The count that starts a stored list: storing writes it, loading reads it
// and gives 0 (failing the archive) when the data cannot hold that many.
std::int32_t SerializeCount(CPodArchive& archive, std::size_t size, std::int64_t minElementSize)
{
    std::int32_t count = static_cast<std::int32_t>(size);
    archive.SerializeInt32(count);
    // The product is computed in 64 bits, so a huge count cannot wrap past the test; 1000 coverage
    // cells ask for 12000 bytes.
    if (archive.IsLoading() && (count < 0 || !archive.CanRead(count * minElementSize))) {
        archive.SetFailed();
        return 0;
    }
    return count;
}
} // namespace

const CPodClass& MapContainer::GetClass() const
{
    return s_mapContainerClass;
}

// Shifts old codes by range: 7 becomes 8, 35 becomes 41, 44 becomes 51 and 54 becomes 57. It must
// be applied once only, as a second pass would turn that 8 into 9.
std::int32_t MapContainer::RemapOldLayerCode(std::int32_t storedCode)
{
    if (storedCode >= 7 && storedCode <= 34)
        return storedCode + 1;
    if (storedCode >= 35 && storedCode <= 43)
        return storedCode + 6;
    if (storedCode >= 44 && storedCode <= 49)
        return storedCode + 7;
    if (storedCode >= 50 && storedCode <= 53)
        return kDroppedGroupCode;
    if (storedCode >= 54 && storedCode <= 57)
        return storedCode + 3;
    // 50 is free for this code because the ranges around it land on 41 to 49 and 51 to 56.
    if (storedCode == 58)
        return 50;
    return storedCode;
}

void MapContainer::Serialize(CPodArchive& archive)
{
    MapObj::Serialize(archive);

    m_children.Serialize(archive);

    archive.SerializeIntAsByte(m_layerCode);
    // Only loading remaps; storing writes the code as it stands in memory.
    if (archive.IsLoading() && archive.GetVersion() < MapVersions::kMapVersionLayerCodes)
        m_layerCode = RemapOldLayerCode(m_layerCode);

    archive.SerializeString(m_name);

    // The version test also holds when storing, so an archive of an older version gets no coverage
    // list.
    if (archive.GetVersion() >= MapVersions::kMapVersionCoverage) {
        const std::int32_t cellCount = SerializeCount(archive, m_coverage.size(), kStoredCoverageSize);
        if (archive.IsLoading()) {
            // Sizes the list first, so the loop below can serve both loading and storing.
            m_coverage.assign(static_cast<std::size_t>(cellCount), GridIntPcnt{});
        }
        for (GridIntPcnt& cell : m_coverage) {
            archive.SerializeInt32(cell.column);
            archive.SerializeInt32(cell.row);
            archive.SerializeInt32(cell.percentage);
        }
    }
}

void MapContainer::Accept(MapCode& code)
{
    // A damaged file can list a container among its own descendants; the
    // walk stops that deep instead of recursing without end.
    static thread_local int depth = 0;
    // The counter is shared by all containers on the thread, so it measures nesting and not the
    // number of nodes visited.
    if (depth >= kMaxTreeDepth)
        return;
    ++depth;
    struct Leave
    {
        // Runs on every way out, including an exception from a visitor, so later walks start from
        // the right depth.
        ~Leave() { --depth; }
    } leave;
    for (std::size_t i = 0; i < m_children.size(); ++i) {
        if (MapObj* child = GetChild(i))
            child->Accept(code);
    }
}

void MapContainer::AddChild(MapObj* child)
{
    if (child == nullptr)
        return;
    child->SetParent(this);
    m_children.emplace_back(child);
    MarkModified();
}

void MapContainer::RemoveChildAt(std::size_t index)
{
    if (index >= m_children.size())
        return;
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    MarkModified();
}

MapObj* MapContainer::GetChild(std::size_t index) const
{
    if (index >= m_children.size())
        return nullptr;
    return m_children[index].Get();
}

void MapContainer::SetName(const char* name)
{
    m_name = name != nullptr ? name : "";
    MarkModified();
}

void MapContainer::SetLayerCode(std::int32_t code)
{
    m_layerCode = code;
    MarkModified();
}

bool MapContainer::ComputeCoverage(std::int32_t mapWidth, std::int32_t mapHeight, std::int32_t cellSize)
{
    const bool computed = MapCoverageGrid::ComputeCoverage(m_coverage, *this, mapWidth, mapHeight, cellSize);
    // Also needed after a failure, because the old list has been emptied by then.
    MarkModified();
    return computed;
}

std::int32_t MapContainer::GetCoverage(std::int32_t column, std::int32_t row) const
{
    return MapCoverageGrid::GetCoverage(m_coverage, column, row);
}

// The pointer goes into the coverage list and does not survive the next ComputeCoverage. Change
// only the percentage through it, since a new column or row would break the sorted order that
// GetCoverage searches.
GridIntPcnt* MapContainer::FindCoverageEntry(std::int32_t column, std::int32_t row)
{
    return MapCoverageGrid::FindCoverageEntry(m_coverage, column, row);
}
