#include "mapview/SupplyEntryPointIcons.h"

SupplyEntryPointIcons::SupplyEntryPointIcons() : GameIcons(kResourceID, QSize())
{
}
