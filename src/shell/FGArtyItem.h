#pragma once

#include "anim/GameAnimForceData.h"

#include <QString>

#include <cstdint>
#include <string>

// One row of the fire support list: a unit of the player's orders that can
// bombard, held by its model identity, with what the list is sorted by and
// the figures of its group (read when the list was filled).
struct FGArtyItem
{
    GameAnimForceData::Link unit;
    // The establishment's size: 0 army group .. 8 section.
    std::int32_t size = 0;
    // Heads the row.
    std::string name;
    QString nameText;
    // The number of units in the unit's group (0: it has none), their guns
    // and their bombardment value.
    std::int32_t groupUnits = 0;
    std::int32_t groupGuns = 0;
    std::int32_t groupBombard = 0;
};
