/*
 * Passes a weapon's name, then its personnel and vehicle counts, through the archive in fixed
 * stored order.
 */
#include "scenario/ScenWeaponKillCount.h"

#include "pod/CPodArchive.h"

void ScenWeaponKillCountEntry::Serialize(CPodArchive& archive)
{
    archive.SerializeInt32(personnelKills);
    archive.SerializeInt32(vehicleKills);
}

void ScenWeaponKillCount::Serialize(CPodArchive& archive)
{
    archive.SerializeString(name);
    entry.Serialize(archive);
}
