#pragma once

// Every field of a unit's display record a copy writes, a record kept up by
// the map's refresh beside one copied from scratch.

#include "anim/GameAnimForceData.h"
#include "forcegroups/ScenForceGroup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace ForceDataRecordCompare {

inline bool SameGroup(const ScenForceGroup* a, const ScenForceGroup* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->IsEqual(*b) && a->IsSameTree(*b);
}

inline bool SameEquipment(const std::vector<GameAnimForceData::EquipmentEntry>& a,
                   const std::vector<GameAnimForceData::EquipmentEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.item == y.item && x.count == y.count; });
}

inline bool SameAmmunition(const std::vector<GameAnimForceData::AmmoEntry>& a,
                    const std::vector<GameAnimForceData::AmmoEntry>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const auto& x, const auto& y) { return x.ammo == y.ammo && x.count == y.count; });
}

inline bool SameActions(const GameAnimForceData& a, const GameAnimForceData& b)
{
    if (a.GetActionCount() != b.GetActionCount())
        return false;
    for (int32_t i = 0; i < a.GetActionCount(); ++i) {
        const auto& x = a.GetActions()[static_cast<std::size_t>(i)];
        const auto& y = b.GetActions()[static_cast<std::size_t>(i)];
        if (x.time != y.time || x.kind != y.kind)
            return false;
    }
    return true;
}

// Every field of the record a copy writes, the kept record beside one copied
// from scratch. Left out: the supply route (a copy takes it only when the
// unit says its route changed, and the mark is the kept record's to take),
// the threats and the rings (a selected unit's only) and the copy's time.
// The figures only the force data pane shows (the lead times, worked out
// from the staff's load and the clock, which move without the unit, among
// them) are compared where the kept record says they are current, and a
// record read whole (one a window holds) must say so.
// filed: the kept record's unit object is filed by a handler, which sets its
// tree depth.
inline void ExpectSameRecord(const GameAnimForceData& kept, GameAnimForceData& fresh, bool readWhole,
                             const std::string& unit, bool filed = true)
{
    SCOPED_TRACE(unit);
#define EXPECT_SAME(getter) EXPECT_EQ(kept.getter(), fresh.getter()) << #getter
    if (readWhole) {
        EXPECT_TRUE(kept.HasPaneFigures()) << "a record read whole has the pane's figures";
    }
    const bool paneFigures = kept.HasPaneFigures();
    EXPECT_SAME(IsRealUnit);
    EXPECT_SAME(GetStatus);
    EXPECT_SAME(GetEstab);
    EXPECT_SAME(GetSide);
    EXPECT_SAME(CanBombard);
    EXPECT_SAME(GetShortName);
    EXPECT_SAME(GetLongName);
    EXPECT_SAME(GetIcon);
    EXPECT_SAME(GetPrimaryColour);
    EXPECT_SAME(GetSecondaryColour);
    EXPECT_SAME(GetInfoAgeClass);
    EXPECT_SAME(GetInfoAgeBand);
    EXPECT_SAME(GetInfoQuality);
    EXPECT_SAME(GetInfoAgeText);
    EXPECT_SAME(GetInfoQualityText);
    EXPECT_SAME(IsPlayerSide);
    EXPECT_SAME(GetLocation);
    // A picture two bands old, or of no known establishment, keeps what it
    // last showed: a copy from scratch has nothing of it to compare.
    if (!fresh.IsRealUnit() && (fresh.GetInfoAgeBand() == 2 || fresh.GetEstab() == nullptr))
        return;
    if (fresh.IsRealUnit()) {
        EXPECT_SAME(GetGroupsValid);
        EXPECT_TRUE(SameGroup(kept.GetPlanGroup(), fresh.GetPlanGroup())) << "plan group";
        EXPECT_TRUE(SameGroup(kept.GetOpPlanGroup(), fresh.GetOpPlanGroup())) << "op plan group";
        EXPECT_TRUE(SameGroup(kept.GetOpPlanCurrentGroup(), fresh.GetOpPlanCurrentGroup())) << "op plan current";
        EXPECT_TRUE(SameGroup(kept.GetMissionGroup(), fresh.GetMissionGroup())) << "mission group";
        EXPECT_TRUE(SameGroup(kept.GetTaskGroup(), fresh.GetTaskGroup())) << "task group";
        EXPECT_TRUE(SameGroup(kept.GetFormationGroup(), fresh.GetFormationGroup())) << "formation group";
        EXPECT_SAME(GetWeaponShareFlag);
        EXPECT_SAME(GetBombardTarget);
        EXPECT_SAME(GetBombardingCount);
        EXPECT_SAME(GetCapacityFlag);
        if (paneFigures) {
            EXPECT_SAME(GetTaskValueEstimate);
        }
        EXPECT_SAME(GetGroupValueEstimate);
        EXPECT_SAME(IsInPlayerPlan);
        EXPECT_SAME(HasPendingOrders);
        EXPECT_SAME(GetSubjectDetachedFlag);
        EXPECT_SAME(GetMissionTaskFlag);
        EXPECT_SAME(GetRecentActivity);
        EXPECT_SAME(GetExperience);
        EXPECT_SAME(GetBridges);
        EXPECT_TRUE(SameActions(kept, fresh)) << "actions";
        EXPECT_SAME(HasRecentAction);
        if (fresh.GetStatus() == GameAnimForceData::kDestroyed || fresh.GetStatus() == GameAnimForceData::kInactive)
            return;
        EXPECT_SAME(GetMobilityClass);
        EXPECT_SAME(GetMotionClass);
        EXPECT_SAME(GetMovementGlyph);
        EXPECT_SAME(GetSuppression);
        EXPECT_SAME(GetArtyAmmoLevel);
        EXPECT_SAME(GetInitialPersonnel);
        EXPECT_SAME(GetInitialStrength);
        EXPECT_SAME(GetInitialEquipmentCount);
        EXPECT_SAME(GetInitialEquipment);
        EXPECT_SAME(GetInitialMorale);
        if (paneFigures) {
            EXPECT_SAME(GetOrdersLeadTime);
            EXPECT_SAME(GetTaskLeadTime);
        }
        EXPECT_SAME(GetSuperiorLink);
        EXPECT_SAME(GetParentLinkKey);
        EXPECT_SAME(GetPlanSuperiorLink);
        // The depth is the handler's filing, from the parent links.
        int32_t oldDepth = 0;
        int32_t depth = 0;
        fresh.GetLayerChange(oldDepth, depth);
        if (filed) {
            EXPECT_EQ(kept.GetTreeDepth(), depth) << "tree depth";
        }
        EXPECT_SAME(IsBase);
        EXPECT_SAME(IsAtEntryPoint);
        EXPECT_SAME(GetEntryPoint);
        EXPECT_SAME(GetEntryPointLocation);
        EXPECT_SAME(GetDrawingUnits);
        EXPECT_SAME(GetBaseAnim);
        EXPECT_SAME(GetSupplyRequestState);
        EXPECT_SAME(GetSupplyState);
        EXPECT_SAME(GetDepotSummary);
    }
    EXPECT_SAME(GetCombatPowerClass);
    EXPECT_SAME(GetReactionStatus);
    EXPECT_SAME(GetStrength);
    EXPECT_SAME(GetPersonnel);
    EXPECT_SAME(GetCohesion);
    EXPECT_SAME(GetFatigue);
    EXPECT_SAME(GetMorale);
    EXPECT_SAME(GetRoutStatus);
    EXPECT_SAME(GetFacing);
    EXPECT_SAME(GetFrontage);
    EXPECT_SAME(GetDepth);
    EXPECT_SAME(GetDeployment);
    EXPECT_SAME(GetFormation);
    EXPECT_SAME(GetMissionTaskType);
    EXPECT_SAME(GetCurrentActionType);
    EXPECT_SAME(GetAmmoLevel);
    EXPECT_SAME(GetFuelLevel);
    EXPECT_SAME(GetBasicsLevel);
    EXPECT_SAME(GetSupplyLevel);
    EXPECT_SAME(GetEquipmentRatio);
    EXPECT_SAME(GetAFVCount);
    EXPECT_SAME(GetHeavyWeaponCount);
    if (paneFigures) {
        EXPECT_SAME(GetMeanArmour);
        EXPECT_SAME(GetAntiPersonnelValue);
        EXPECT_SAME(GetAntiArmourValue);
        EXPECT_SAME(GetIndirectRange);
        EXPECT_SAME(GetScaledRating);
        EXPECT_SAME(GetScaledRating4);
        EXPECT_SAME(GetScaledRating3);
        EXPECT_SAME(CanMoveMounted);
        EXPECT_EQ(std::string(kept.GetRoleText()), std::string(fresh.GetRoleText())) << "GetRoleText";
    }
    EXPECT_SAME(GetOtherVehicleCount);
    EXPECT_SAME(GetFuelVehicleCount);
    EXPECT_SAME(GetBridgeCount);
    EXPECT_SAME(HasMoveValue);
    EXPECT_SAME(GetMoveType);
    EXPECT_SAME(GetTerrainMoveValue);
    EXPECT_TRUE(SameEquipment(kept.GetEquipment(), fresh.GetEquipment())) << "equipment";
    EXPECT_TRUE(SameAmmunition(kept.GetAmmunition(), fresh.GetAmmunition())) << "ammunition";
    EXPECT_SAME(GetAmmoQuantity);
    EXPECT_SAME(GetBasicsQuantity);
    EXPECT_SAME(GetFuelQuantity);
    EXPECT_SAME(GetActivity);
    EXPECT_SAME(GetPosture);
#undef EXPECT_SAME
}

} // namespace ForceDataRecordCompare
