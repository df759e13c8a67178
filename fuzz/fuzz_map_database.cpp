// Opens arbitrary bytes as a map file and does what opening a scenario does
// with it: upgrade it from its data version, then make sure its terrain table
// is built and ask it for cells, heights and descriptors.

#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodBadDataException.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string& InputPath()
{
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string* path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = std::string(base) + "/fuzz-map-database-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            std::abort();
        auto* file = new std::string(folder + "/input.tvp");
        std::atexit([] {
            unlink(InputPath().c_str());
            rmdir(InputPath().substr(0, InputPath().rfind('/')).c_str());
        });
        return file;
    }();
    return *path;
}

void Query(MapTerrainTable& table)
{
    table.EnsureBuilt();
    const FPSize<std::int32_t> size = table.GetMap()->GetSize();
    const FPPoint<std::int32_t> points[] = {{0, 0}, {size.cx - 1, size.cy - 1}, {size.cx / 2, size.cy / 2}, {-1, 5}};
    for (const FPPoint<std::int32_t>& point : points) {
        (void)table.GetHeightAt(point);
        (void)table.GetDescriptorAt(point);
    }
    (void)table.GetCell(table.GetColumnCount() - 1, table.GetRowCount() - 1);
    (void)table.GetCoarseHeight(GridLoc(0, 0));
    (void)table.GetCoarseHeight(GridLoc(table.GetCoarseColumnCount() - 1, table.GetCoarseRowCount() - 1));
}

// The largest map a file may describe takes seconds to build under the
// sanitizers, and an upgrade builds it up to three times; its code paths are
// those of a small map, so the fuzzer spends its time on small ones.
bool FuzzMapDatabaseIsLarge(const Map& map)
{
    constexpr std::int64_t kCellLimit = std::int64_t{256} * 256;
    const FPSize<std::int32_t> size = map.GetSize();
    const std::int64_t columns = std::max<std::int64_t>(0, size.cx) / kDefaultTerrainCellSize + 1;
    const std::int64_t rows = std::max<std::int64_t>(0, size.cy) / kDefaultTerrainCellSize + 1;
    return columns * rows > kCellLimit;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SetTerrainCellSize(kDefaultTerrainCellSize);
    MapPodDatabase database;
    if (!database.Open(InputPath(), CPodDatabase::kModeReadOnly))
        return 0;
    try {
        if (const Map* map = database.GetMap(); map != nullptr && FuzzMapDatabaseIsLarge(*map))
            return 0;
        database.Upgrade(database.GetDataVersion());
        if (Map* map = database.GetMap())
            if (MapTerrainTable* table = map->GetTerrainTable())
                Query(*table);
    } catch (const CPodBadDataException&) {
        // "Database is corrupt": the reader's own refusal.
    }
    return 0;
}
