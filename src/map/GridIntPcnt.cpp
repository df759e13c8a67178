/*
 * Passes the three fields through the archive in their fixed storage order.
 */
#include "map/GridIntPcnt.h"

#include "pod/CPodArchive.h"

void GridIntPcnt::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(column);
    archive.SerializeInt32(row);
    archive.SerializeInt32(percentage);
}
