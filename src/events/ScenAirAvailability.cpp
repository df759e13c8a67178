/*
 * Passes each aircraft type's counts, factors and used counters to the archive in turn, an order
 * that fixes the stored layout.
 */
#include "events/ScenAirAvailability.h"

#include "pod/CPodArchive.h"

void ScenAirAvailability::Serialize(CPodArchive& archive)
{
    for (TypeRecord& type : types) {
        for (std::int32_t& count : type.counts)
            archive.SerializeInt32(count);
        for (CPodFloat& factor : type.factors)
            archive.SerializeFloat(factor);
        for (std::int32_t& used : type.used)
            archive.SerializeInt32(used);
    }
}
