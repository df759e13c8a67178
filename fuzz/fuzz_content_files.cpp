// Reads arbitrary bytes as one of the readable content files: the first byte
// chooses the map (0), the establishment (1) or the scenario (2), the rest is
// the file. No input may crash a reader or escape it with anything but a
// ContentError; a scenario is read against the sample establishment's names.
#include "content/ContentError.h"
#include "content/ContentEstabReader.h"
#include "content/ContentJson.h"
#include "content/ContentMapReader.h"
#include "content/ContentScenarioReader.h"
#include "estab/EstabForce.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabSide.h"
#include "map/MapPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"

#include <cstdint>
#include <string>

namespace
{
// The sample builder's records, named as the scenario names them.
struct FuzzEstab
{
    FuzzEstab()
    {
        EstabSampleBuilder builder(database);
        builder.Build();
        for (CPodObjectIterator<EstabSide> it(&database); !it.AtEnd(); it.Next())
            index.sides[it.Current()->GetName()] = it.Current();
        for (CPodObjectIterator<EstabForce> it(&database); !it.AtEnd(); it.Next())
            index.forces[it.Current()->GetName()] = it.Current();
    }
    EstabPodDatabase database;
    ContentEstabReader::Index index;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzEstab estab;
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const ContentJson source = ContentJson::Parse(text, "fuzz.json");
        switch (data[0] % 3) {
        case 0: {
            MapPodDatabase database;
            ContentMapReader::Build(source, database);
            break;
        }
        case 1: {
            EstabPodDatabase database;
            ContentEstabReader::Build(source, database);
            break;
        }
        default: {
            ScenPodDatabase database;
            ContentScenarioReader::Build(source, database, estab.index, "Sample.tvp", "Sample.tve", 10000, 8000);
            break;
        }
        }
    } catch (const ContentError&) {
    }
    return 0;
}
