/*
 * Passes a delivery's fields through an archive; their order here is the stored layout.
 */
#include "forces/ScenResupplyRecord.h"

#include "pod/CPodArchive.h"

void ScenResupplyRecord::Serialize(CPodArchive& archive)
{
    archive.SerializeStorable(location);
    archive.SerializeStorable(time);
    archive.SerializeInt32(amount);
    archive.SerializeFloat(level);
    archive.SerializeIntAsByte(kind);
}
