/*
 * Writes the layers of a side's map to an archive and reads them back in two steps. Loading leaves
 * the live cells alone and only gathers the stored ones in m_stored; ApplyStored later writes them
 * into the map if the grid size agrees. Serialize must therefore have loaded successfully before
 * ApplyStored can do anything, and each load can be applied once. One routine serves both
 * directions, so the order of its archive calls is the format itself.
 */
#include "intel/ScenSideIntel.h"

#include "pod/CPodArchive.h"

#include <limits>
#include <span>

namespace
{
// How a layer is stored: not at all (every cell 0), as its cells that are
// not 0 (index and value), or every cell in row order.
constexpr std::uint8_t kSideIntelStoredEmpty = 0;
constexpr std::uint8_t kSideIntelStoredSparse = 1;
constexpr std::uint8_t kSideIntelStoredWhole = 2;
// The bytes of one cell stored by index, and of one stored whole.
constexpr std::int64_t kSideIntelSparseCellBytes = 4 + 2;
constexpr std::int64_t kSideIntelWholeCellBytes = 2;
} // namespace

// The stream holds width and height, then for each layer a form byte and whatever that form needs.
// A load that fails anywhere marks the archive failed and leaves m_stored empty.
void ScenSideIntel::Serialize(CPodArchive& archive)
{
    // A map stores every cell it reads, spreads held for it included.
    if (archive.IsStoring())
        AddHeldCover();
    std::int32_t width = m_width;
    std::int32_t height = m_height;
    archive.SerializeInt32(width);
    archive.SerializeInt32(height);
    // Multiplied in 64 bits so that the limit check sees the true product: 70000 by 70000 would
    // not fit in 32.
    const std::int64_t cells = std::int64_t{width} * height;
    Stored stored;
    if (archive.IsLoading()) {
        // One form byte a layer at least.
        if (archive.HasFailed() || width < 0 || height < 0 || cells > std::numeric_limits<std::int32_t>::max() ||
            !archive.CanRead(kLayerCount)) {
            m_stored = Stored();
            archive.SetFailed();
            return;
        }
        stored.width = width;
        stored.height = height;
    }
    for (int layerIndex = 0; layerIndex < kLayerCount && !archive.HasFailed(); ++layerIndex) {
        // This is the live map's layer, whose size may differ from the stored grid, so it is
        // walked only when storing; loading goes by cells.
        const std::span<const std::uint16_t> layer(LayerCells(layerIndex),
                                                   static_cast<std::size_t>(GetCellCount()));
        std::int32_t filled = 0;
        if (archive.IsStoring())
            for (const std::uint16_t value : layer)
                filled += value != 0 ? 1 : 0;
        // By index a cell costs 6 bytes instead of 2, so that form is taken below one third
        // filled: of 300 cells, 99 filled make 594 bytes against 600, while 100 are stored whole.
        // When loading, filled is still 0 and the byte read replaces this choice.
        std::uint8_t form = filled == 0 ? kSideIntelStoredEmpty
                            : filled * kSideIntelSparseCellBytes < cells * kSideIntelWholeCellBytes
                                ? kSideIntelStoredSparse
                                : kSideIntelStoredWhole;
        archive.SerializeByte(form);
        if (form == kSideIntelStoredEmpty)
            continue;
        if (form == kSideIntelStoredWhole) {
            if (archive.IsStoring()) {
                for (std::uint16_t value : layer)
                    archive.SerializeShort(value);
                continue;
            }
            // Checked before the loop, so that a grid size larger than the remaining data fails
            // before any cell is gathered.
            if (!archive.CanRead(cells * kSideIntelWholeCellBytes)) {
                archive.SetFailed();
                break;
            }
            for (std::int32_t index = 0; index < cells && !archive.HasFailed(); ++index) {
                std::uint16_t value = 0;
                archive.SerializeShort(value);
                if (value != 0)
                    stored.cells.push_back({layerIndex, index, value});
            }
            continue;
        }
        // Only loading can get here with another value, as storing picks one of the three forms.
        if (form != kSideIntelStoredSparse) {
            archive.SetFailed();
            break;
        }
        archive.SerializeInt32(filled);
        if (archive.IsStoring()) {
            for (std::int32_t index = 0; index < static_cast<std::int32_t>(layer.size()); ++index)
                if (std::uint16_t value = layer[static_cast<std::size_t>(index)]; value != 0) {
                    archive.SerializeInt32(index);
                    archive.SerializeShort(value);
                }
            continue;
        }
        // The count comes from the archive, so it is held against the grid and the remaining bytes
        // before it drives the loop.
        if (filled < 0 || filled > cells || !archive.CanRead(std::int64_t{filled} * kSideIntelSparseCellBytes)) {
            archive.SetFailed();
            break;
        }
        for (std::int32_t i = 0; i < filled && !archive.HasFailed(); ++i) {
            std::int32_t index = 0;
            std::uint16_t value = 0;
            archive.SerializeInt32(index);
            archive.SerializeShort(value);
            // ApplyStored writes by this index without checking it again.
            if (index < 0 || index >= cells) {
                archive.SetFailed();
                break;
            }
            stored.cells.push_back({layerIndex, index, value});
        }
    }
    if (archive.IsLoading()) {
        // All or nothing: the layers read before a failure are dropped too.
        stored.read = !archive.HasFailed();
        if (!stored.read)
            stored = Stored();
        m_stored = std::move(stored);
    }
}

// Returns false, with the map untouched, when nothing was loaded or the stored grid has another
// size. The stored cells are used up either way.
bool ScenSideIntel::ApplyStored(std::int32_t width, std::int32_t height)
{
    Stored stored = std::move(m_stored);
    // A move need not clear plain members such as read, so the reset is what makes a second call
    // return false.
    m_stored = Stored();
    if (!stored.read || stored.width != width || stored.height != height)
        return false;
    Resize(width, height);
    // The indexes count cells in the stored grid's rows, so they are valid only if Resize took
    // exactly this size.
    if (GetWidth() != width || GetHeight() != height)
        return false;
    // Marked as written, so that the next minute's clearing empties them as it
    // would the cells the side wrote itself.
    for (const StoredCell& cell : stored.cells) {
        LayerCells(cell.layer)[static_cast<std::size_t>(cell.index)] = cell.value;
        MarkWritten(cell.layer, cell.index);
        // Tells the minute step that this cover did not come from held spreads, so it must not go
        // on from the sums of the minute before.
        if (cell.layer >= kOwnAntiPersonnelCoverLayer)
            m_coverWritten = true;
    }
    return true;
}
