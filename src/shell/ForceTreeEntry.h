#pragma once

#include "anim/GameAnimForceData.h"

#include <string>

class QTreeWidgetItem;

// One unit listed in the order-of-battle tree: the unit by its model
// identity (its map object is looked up when the entry is followed, so a
// unit gone meanwhile reads as none), its name as it was when listed, and
// the tree's item that shows it (owned by the tree).
struct ForceTreeEntry
{
    GameAnimForceData::Link unit;
    std::string name;
    QTreeWidgetItem* item = nullptr;
};
