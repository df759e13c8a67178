/*
 * Copies a supply entry point's values out for editing and back, and decides which off-map move
 * types go with an arrival type. Apply leaves out the name and the side's name, so a change to
 * those in the copy never reaches the entry point.
 */
#include "tools/SupplyDataValues.h"

#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"

SupplyDataValues SupplyDataValues::Load(const ScenSupplyEntryPoint& entryPoint)
{
    SupplyDataValues values;
    const ScenSide* side = entryPoint.GetSide();
    values.sideName = side != nullptr ? side->GetName() : std::string();
    values.arrivalType = entryPoint.GetArrivalType();
    values.roadType = entryPoint.GetRoadType();
    values.moveType = entryPoint.GetOffMapMoveType();
    values.supplyValue = entryPoint.GetShare();
    values.name = entryPoint.GetName();
    return values;
}

void SupplyDataValues::Apply(ScenSupplyEntryPoint& entryPoint) const
{
    entryPoint.SetArrivalType(arrivalType);
    entryPoint.SetRoadType(roadType);
    entryPoint.SetOffMapMoveType(moveType);
    entryPoint.SetShare(supplyValue);
}

SupplyDataValues::MoveTypeChoice SupplyDataValues::ChooseMoveTypes(std::int32_t arrivalType, std::int32_t moveType)
{
    // An arrival of 3, say, leaves changes false and hands the move type back as it came.
    MoveTypeChoice choice;
    choice.moveType = moveType;
    if (arrivalType == kGround) {
        choice.changes = true;
        choice.airShown = false;
        // Only air has to give way on the ground: 6 becomes 1, while 5 stays 5.
        if (moveType == kAir)
            choice.moveType = kFoot;
    } else if (arrivalType == kAirDrop || arrivalType == kAirLanding) {
        choice.changes = true;
        choice.footShown = false;
        choice.wheeledShown = false;
        choice.moveType = kAir;
    }
    return choice;
}
