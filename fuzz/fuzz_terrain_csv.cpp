// Reads arbitrary bytes as a terrain attribute file into a new map with its
// whole default tree: no input may crash the reader or read past a short
// row. Whatever was read, the file the map then writes must read into another
// new map as the same values, so that writing that map gives the same text.
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "pod/CPodDatabase.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

// A database of the game's own classes, kept in memory only.
class FuzzDatabase : public CPodDatabase
{
public:
    FuzzDatabase() : CPodDatabase(nullptr) {}
    void Upgrade(std::int32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
    if (map == nullptr)
        std::abort();

    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    map->ReadTerrainCsv(in);

    std::ostringstream written;
    if (!map->WriteTerrainCsv(written))
        std::abort();

    FuzzDatabase otherDatabase;
    Map* other = MapBuilder(&otherDatabase).BuildNewMap(100, 0);
    if (other == nullptr)
        std::abort();
    std::istringstream writtenIn(written.str());
    other->ReadTerrainCsv(writtenIn);
    std::ostringstream rewritten;
    if (!other->WriteTerrainCsv(rewritten) || rewritten.str() != written.str())
        std::abort();
    return 0;
}
