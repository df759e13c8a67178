/*
 * Restocks the depot of each base met on a group walk.
 */
#include "events/SeedReinforcementBasesFunction.h"

#include "forces/ScenRealForce.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"

bool SeedReinforcementBasesFunction::operator()(const ScenForceNode*, ScenRealForce& unit, std::int32_t depth)
{
    (void)depth;
    if (!unit.IsBase())
        return false;
    // The starting stock is worked out before the held stock is cleared.
    ScenDump initial;
    unit.GetDepot().DetermineInitialStock(initial);
    ScenDump& stock = unit.GetDepot().GetStock();
    stock.Clear();
    initial.CopyTo(stock, false);
    return false;
}
