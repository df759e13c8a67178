/*
 * Stores and loads a polyline's own data after that of MapVector, and gives the line its class
 * object and visitor entry. Serialize makes the same calls in both directions, so their order is
 * the stored format.
 */
#include "map/MapLine.h"

#include "map/MapCode.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

namespace
{
const CPodClassImp<MapLine, CPodFactoryImp<MapLine>> s_mapLineClass(MapVector::GetStaticClassID(),
                                                             *CPodClassRegistry::Get());
constexpr std::int64_t kLineStoredCellSize = 8;
} // namespace

const CPodClass& MapLine::GetClass() const
{
    return s_mapLineClass;
}

void MapLine::Serialize(CPodArchive& archive)
{
    MapVector::Serialize(archive);
    archive.SerializeInt32(m_lineValue);
    std::int32_t count = static_cast<std::int32_t>(m_coveredCells.size());
    archive.SerializeInt32(count);
    if (archive.IsLoading()) {
        m_coveredCells.clear();
        // The count is checked against the archive before memory is taken for it: 3 cells need 24
        // bytes, two int32 each. The 64-bit constant keeps the product from overflowing for a
        // large count. On failure the list stays empty.
        if (count < 0 || !archive.CanRead(count * kLineStoredCellSize)) {
            archive.SetFailed();
            return;
        }
        m_coveredCells.resize(static_cast<std::size_t>(count));
    }
    for (FPPoint<std::int32_t>& cell : m_coveredCells) {
        archive.SerializeInt32(cell.x);
        archive.SerializeInt32(cell.y);
    }
}

void MapLine::Accept(MapCode& code)
{
    code.VisitLine(*this);
}

void MapLine::SetLineValue(std::int32_t value)
{
    m_lineValue = value;
    MarkModified();
}
