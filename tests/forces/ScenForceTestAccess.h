/*
 * Writes and reads a unit's stored members directly, past its setters, for use by tests. Fill puts
 * a known pattern into the whole unit, and the smaller writers then change single figures, so they
 * have to come after Fill, which would overwrite them. On the reading side, Fields pairs names and
 * data versions with functions that turn members into text through the Text overloads, so two
 * units can be compared string by string and a difference named. Nothing is kept here between
 * calls; all state is in the unit passed in.
 */
#pragma once

// Reaches the members of a unit that only later game code (the equipment
// aggregate, supply, fire) sets, so that the stored form of every member can
// be tested now: Fill gives each stored member a value unlike its initial
// one, and the field tables read them back. Every write marks the unit
// modified, as the game's own writes do, so that a save and the checksum's
// kept terms see it.

#include "events/ScenEvent.h"
#include "forces/ScenRealForce.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Holds static functions only. Being a single class, it is one name to which the unit classes can
// grant access, and the functions and lambdas inside it share that access.
class ScenForceTestAccess
{
public:
    // Every stored member, base part included, set to a value unlike its
    // initial one. The references are the given objects (any may be null).
    static void Fill(ScenRealForce& unit, const std::vector<ScenRealForce*>& others)
    {
        // The members of the base part are reached through a base reference, those of the real
        // unit through the unit itself. Plain assignments run no setter, so no value is derived
        // from another: each member holds exactly what is written here.
        ScenBaseForce& base = unit;
        base.m_status = kScenForceOnMap;
        base.m_removalReason = kScenRemovalDisbanded;
        base.m_statusTime = FPDateTime(1234);
        base.m_location = FPPoint<std::int32_t>(1500, 2500);
        base.m_facing = CPodFloat(1.25);
        base.m_moveRate = CPodFloat(3.5);
        base.m_deployment = kScenDeploymentDugIn;
        base.m_formation = kScenFormationLine;
        base.m_frontage = 450;
        base.m_depth = 350;
        base.m_reservedState = 7;
        base.m_staffQuality = CPodFloat(0.75);
        // Personnel and its ratio are separate stored members and both must be set. They agree
        // with the initial personnel of 600 further down: 600 * 0.8 = 480.
        base.m_personnel = 480;
        base.m_personnelRatio = CPodFloat(0.8);
        base.m_cohesion = CPodFloat(0.6);
        base.m_fatiguePoints = CPodFloat(300);
        base.m_morale = CPodFloat(0.7);
        // The five qualities differ by 0.01 each, so that two of them exchanged in storage would
        // show.
        base.m_experience = CPodFloat(0.61);
        base.m_training = CPodFloat(0.62);
        base.m_fitness = CPodFloat(0.63);
        base.m_aggression = CPodFloat(0.64);
        base.m_stubbornness = CPodFloat(0.65);
        // The ratios differ from one another for the same reason; a new member should get a value
        // that its neighbours do not have.
        base.m_afvRatio = CPodFloat(0.2);
        base.m_otherVehicleRatio = CPodFloat(0.3);
        base.m_heavyWeaponRatio = CPodFloat(0.4);
        base.m_infantryWeaponRatio = CPodFloat(0.5);
        base.m_weaponRatio = CPodFloat(0.55);
        base.m_ammoLevel = CPodFloat(0.9);
        base.m_fuelLevel = CPodFloat(0.85);
        base.m_basicsLevel = CPodFloat(0.95);
        base.m_ammoStockLevel = CPodFloat(1.5);
        base.m_fuelStockLevel = CPodFloat(1.25);
        base.m_basicsStockLevel = CPodFloat(0.5);

        unit.m_playerOrdersFlag = true;
        unit.m_name = "1st Battalion";
        unit.m_secondName = "Rifles";
        unit.m_history = "Raised in the spring.";
        unit.m_reactionStatus = kScenReactionResting;
        unit.m_lastEventType = 9;
        unit.m_retreatDestination = FPPoint<std::int32_t>(100, 200);
        unit.m_routStartTime = FPDateTime(2000);
        unit.m_routStartLocation = FPPoint<std::int32_t>(300, 400);
        unit.m_indirectAmmoRatio = CPodFloat(0.25);
        unit.m_initialPersonnel = 600;
        unit.m_initialElementCount = 77;
        unit.m_initialMorale = CPodFloat(0.66);
        unit.m_visibilityRange = 2500;
        unit.m_editorFactor = CPodFloat(0.5);
        // With an empty list the references and subordinates stay as they were, which suits tests
        // that need only figures.
        if (!others.empty()) {
            unit.m_superior = others[0];
            // Falls back to the first unit if only one is given. With two or more, the superiors
            // differ, so an exchange of the two can be noticed.
            unit.m_secondSuperior = others.size() > 1 ? others[1] : others[0];
            unit.m_unitAhead = others[0];
            unit.m_base = others[0];
            // Every given unit becomes a subordinate, including the first, which is also the
            // superior. The result is good for testing storage but is not a sensible chain of
            // command to walk. Entries are appended, so a second Fill with the same units would
            // list them twice.
            for (ScenRealForce* other : others)
                unit.m_subordinates.emplace_back(other);
        }
        unit.m_reservedCount = 3;
        // Must not be zero, since the unit answers its armour only while it has armoured vehicles.
        // Tests expect 18 / 4 = 4.5 per vehicle from this count and the armour below.
        unit.m_afvCount = 4;
        unit.m_otherVehicleCount = 11;
        unit.m_fuelVehicleCount = 13;
        unit.m_heavyWeaponCount = 6;
        unit.m_infantryWeaponCount = 410;
        unit.m_bridgeCount = 2;
        // The digits tell where a figure belongs: hundreds for the table, tens for the row, units
        // for the band. 217 is anti-armour, row 1, band 7. The interface tests compute their
        // expectations from this pattern, so the two must change together.
        for (std::size_t row = 0; row < 2; ++row)
            for (std::size_t band = 0; band < 8; ++band) {
                unit.m_apTable[row][band] = static_cast<std::int16_t>(100 + 10 * row + band);
                unit.m_aaTable[row][band] = static_cast<std::int16_t>(200 + 10 * row + band);
                unit.m_aairTable[row][band] = static_cast<std::int16_t>(300 + 10 * row + band);
            }
        // In these pairs the first value is row 0 and the second row 1.
        unit.m_bombardFirepower = {15, 25};
        unit.m_bombardMinRange = {0, 400};
        unit.m_bombardMaxRange = {3000, 9000};
        unit.m_bombardWeaponCount = 4;
        unit.m_afvArmour = 18;
        unit.m_ammoTotal = 5000;
        unit.m_indirectAmmoHeld = 120;
        unit.m_basicsQuantity = CPodFloat(44);
        unit.m_fuelQuantity = CPodFloat(55);
        unit.m_supplyFactor = CPodFloat(0.7);
        unit.m_supplyState = 2;
        ScenResupplyRecord record;
        record.location = FPPoint<std::int32_t>(10, 20);
        record.time = FPDateTime(900);
        record.amount = 30;
        record.level = CPodFloat(0.4);
        record.kind = 1;
        // Appended rather than assigned. On a unit that already has records this one is not the
        // first, and the field table reads only the first.
        unit.m_resupplyRecords.push_back(record);
        unit.m_ammoInTransit = 31;
        unit.m_basicsInTransit = 32;
        unit.m_fuelInTransit = 33;
        unit.m_suppression = CPodFloat(0.3);
        // Not the same read backwards, so a reversed order would show: the field table prints
        // 1011, and reversed it would be 1101.
        unit.m_threatFlags = {true, false, true, true};
        // The times below get consecutive values in the order of the list, from 5000 for the last
        // move to 5014 for the arrival, so that each is unique. A time inserted in the middle
        // shifts all those after it.
        std::int32_t minute = 5000;
        for (FPDateTime* time : {&unit.m_lastMoveTime, &unit.m_routEndTime, &unit.m_haltedSince,
                                 &unit.m_lastFireTime, &unit.m_actionTime, &unit.m_lastAirStrikeTime,
                                 &unit.m_lastBombardedTime, &unit.m_lastAntiArmourHitTime,
                                 &unit.m_lastAntiPersonnelHitTime, &unit.m_lastResupplyTime, &unit.m_supplyRunTime,
                                 &unit.m_lastPersonnelLossTime, &unit.m_lastCasualtyTime, &unit.m_updateTime,
                                 &unit.m_arrivalTime})
            *time = FPDateTime(minute++);
        unit.m_bombardedMark = true;
        unit.m_taskTypeHint = 9;
        // Fire against personnel runs from 1 to 8 over the octants, fire against vehicles from 11
        // to 18, so neither the octants nor the two arrays can be mistaken for each other.
        for (std::size_t octant = 0; octant < 8; ++octant) {
            unit.m_incomingFireVsPersonnel[octant] = static_cast<std::int16_t>(octant + 1);
            unit.m_incomingFireVsVehicles[octant] = static_cast<std::int16_t>(octant + 11);
        }
        unit.m_bombardCount = 5;
        unit.m_strikeCount = 6;
        unit.m_recentLosses = CPodFloat(12);
        // One mark after the last write covers the whole batch.
        unit.MarkModified();
    }

    // Writes that leave the unit's modification and display counts as they
    // were: what a copy that reads only the parts said to have changed must
    // not see.
    static void SetNameUncounted(ScenRealForce& unit, const std::string& name) { unit.m_name = name; }
    // The location is a member of the base part, hence the cast; the cohesion below is reached the
    // same way.
    static void SetLocationUncounted(ScenRealForce& unit, FPPoint<std::int32_t> location)
    {
        static_cast<ScenBaseForce&>(unit).m_location = location;
    }
    static void SetCohesionUncounted(ScenRealForce& unit, CPodFloat cohesion)
    {
        static_cast<ScenBaseForce&>(unit).m_cohesion = cohesion;
    }
    // Sets the reference alone. Unlike SetCurrentEvent, it does not make the former event the
    // previous one, so the last event type stays as it was.
    static void SetCurrentEventUncounted(ScenRealForce& unit, ScenEvent* event) { unit.m_currentEvent = event; }
    static void UnqueueEventUncounted(ScenRealForce& unit, const ScenEvent* event)
    {
        // Removes every entry that refers to the event. If there is none, the list is unchanged.
        std::erase_if(unit.m_events, [event](const CPodIDPtr<ScenEvent>& entry) { return entry == event; });
    }

    // Leaves the stored armour as it is. After Fill, a count of 0 makes the unit answer no armour
    // while GetStoredAfvArmour still returns 18.
    static void SetAfvCount(ScenRealForce& unit, std::int32_t count)
    {
        unit.m_afvCount = count;
        unit.MarkModified();
    }
    // Infantry comes first, heavy second. Both are plain integers, so exchanged arguments compile
    // without complaint.
    static void SetWeaponCounts(ScenRealForce& unit, std::int32_t infantry, std::int32_t heavy)
    {
        unit.m_infantryWeaponCount = infantry;
        unit.m_heavyWeaponCount = heavy;
        unit.MarkModified();
    }
    // The row-1 figures at range 0 that the combat power reads, and the
    // armour (with one AFV, so that the unit answers it).
    static void SetCloseRangeFigures(ScenRealForce& unit, std::int16_t antiPersonnel, std::int16_t antiArmour,
                                     std::int16_t bombard, std::int16_t armour)
    {
        // Only band 0 of row 1 is written. The other bands and row 0 keep their earlier values,
        // for example those from Fill.
        unit.m_apTable[1][0] = antiPersonnel;
        unit.m_aaTable[1][0] = antiArmour;
        unit.m_bombardFirepower[1] = bombard;
        unit.m_afvArmour = armour;
        // Replaces any count set before, so SetAfvCount has to be called after this function if
        // another count is wanted. With one vehicle, the armour per vehicle equals the armour
        // given.
        unit.m_afvCount = armour != 0 ? 1 : 0;
        unit.MarkModified();
    }
    // Every band of one row of the anti-personnel table.
    static void SetAntiPersonnelRow(ScenRealForce& unit, std::int32_t row, std::int16_t value)
    {
        // The row has to be 0 or 1; the cast would turn a negative row into a huge index. The same
        // holds for the other writers that take a row.
        unit.m_apTable[static_cast<std::size_t>(row)].fill(value);
        unit.MarkModified();
    }
    static void SetBombardFirepower(ScenRealForce& unit, std::int32_t row, std::int16_t value)
    {
        unit.m_bombardFirepower[static_cast<std::size_t>(row)] = value;
        unit.MarkModified();
    }
    // The unit's bombardment reach in the row (0 undeployed, 1 deployed).
    static void SetBombardRange(ScenRealForce& unit, std::int32_t row, std::int32_t minRange, std::int32_t maxRange)
    {
        unit.m_bombardMinRange[static_cast<std::size_t>(row)] = minRange;
        unit.m_bombardMaxRange[static_cast<std::size_t>(row)] = maxRange;
    }
    static void SetBombardCount(ScenRealForce& unit, std::int16_t count)
    {
        unit.m_bombardCount = count;
        unit.MarkModified();
    }
    static void SetIncomingFire(ScenRealForce& unit, const std::array<std::int16_t, 8>& personnel,
                                const std::array<std::int16_t, 8>& vehicles)
    {
        // Each array is replaced as a whole, one entry per octant. Both parameters have the same
        // type, so their order matters: personnel, then vehicles.
        unit.m_incomingFireVsPersonnel = personnel;
        unit.m_incomingFireVsVehicles = vehicles;
        unit.MarkModified();
    }
    static void AddResupplyRecord(ScenRealForce& unit, const ScenResupplyRecord& record)
    {
        // Goes to the end of the list. After Fill it is the second record, so the resupplyRecords
        // text, which shows the first, does not change.
        unit.m_resupplyRecords.push_back(record);
        unit.MarkModified();
    }
    static void SetRecentLosses(ScenRealForce& unit, CPodFloat losses)
    {
        unit.m_recentLosses = losses;
        unit.MarkModified();
    }
    // The stored armour value, which the unit answers only while it has AFVs.
    static std::int16_t GetStoredAfvArmour(const ScenRealForce& unit) { return unit.m_afvArmour; }

    // One stored member of a unit, its first data version and a readable
    // form of its value.
    struct Field
    {
        const char* name;
        // 0 marks a member that every version stores. For data written in a version below this
        // number, the member cannot be expected to come back with its value.
        std::int32_t fromVersion;
        // The lambdas stored here are written inside this class and so may read the unit's
        // members. A test needs only to call them and never touches a member itself.
        std::function<std::string(const ScenRealForce&)> read;
    };

    // Prints the raw representation rather than a rounded decimal, which could hide a small
    // difference.
    static std::string Text(CPodFloat value) { return std::to_string(value.GetRaw()); }
    // A time has no number of its own to print, so it is given as the minutes since the zero time.
    static std::string Text(FPDateTime value) { return std::to_string((value - FPZeroDateTime).GetMinutes()); }
    static std::string Text(const FPPoint<std::int32_t>& p) { return std::to_string(p.x) + "," + std::to_string(p.y); }
    template <class T>
    static std::string Text(const CPodIDPtr<T>& reference)
    {
        // Prints the IDs and not the address, so that a unit and its copy loaded into another
        // database give the same text when they refer to the same object.
        return std::to_string(reference.GetClassID()) + ":" + std::to_string(reference.GetObjectID());
    }

    // Every stored member of the unit that a data version gates, and a
    // sample of the members every version stores.
    static std::vector<Field> Fields()
    {
        using V = std::int32_t;
        const V always = 0;
        // Members that belong together or came with the same data version share one entry, so a
        // mismatch names the group and the text shows which part differs. A member added under a
        // new version needs its own entry with that version, and a value in Fill unlike its
        // initial one, or its loss would go unnoticed.
        return {
            {"status", always, [](const ScenRealForce& u) { return std::to_string(u.m_status); }},
            {"location", always, [](const ScenRealForce& u) { return Text(u.m_location); }},
            {"personnel", always, [](const ScenRealForce& u) { return std::to_string(u.m_personnel); }},
            {"morale", always, [](const ScenRealForce& u) { return Text(u.m_morale); }},
            {"infantryWeaponRatio", always, [](const ScenRealForce& u) { return Text(u.m_infantryWeaponRatio); }},
            {"basicsLevel", always, [](const ScenRealForce& u) { return Text(u.m_basicsLevel); }},
            {"stockLevels", ScenVersions::kScenVersionUnitStockLevels,
             [](const ScenRealForce& u) {
                 // The separators keep neighbouring numbers from running together: 1 and 23 must
                 // not read like 12 and 3.
                 return Text(u.m_ammoStockLevel) + "/" + Text(u.m_fuelStockLevel) + "/" + Text(u.m_basicsStockLevel);
             }},
            {"names", always, [](const ScenRealForce& u) { return u.m_name + "|" + u.m_secondName + "|" + u.m_history; }},
            {"reactionStatus", always, [](const ScenRealForce& u) { return std::to_string(u.m_reactionStatus); }},
            {"lastEventType", always, [](const ScenRealForce& u) { return std::to_string(u.m_lastEventType); }},
            {"routStart", always,
             [](const ScenRealForce& u) { return Text(u.m_routStartTime) + "@" + Text(u.m_routStartLocation); }},
            {"editorFactor", always, [](const ScenRealForce& u) { return Text(u.m_editorFactor); }},
            {"superiors", always,
             [](const ScenRealForce& u) { return Text(u.m_superior) + " " + Text(u.m_secondSuperior); }},
            {"subordinates", always, [](const ScenRealForce& u) { return std::to_string(u.m_subordinates.size()); }},
            {"unitAhead", ScenVersions::kScenVersionUnitAhead,
             [](const ScenRealForce& u) { return Text(u.m_unitAhead); }},
            {"counts", always,
             [](const ScenRealForce& u) {
                 // After Fill this reads 4/11/6/410/2: armoured vehicles, other vehicles, heavy
                 // weapons, infantry weapons, bridges.
                 return std::to_string(u.m_afvCount) + "/" + std::to_string(u.m_otherVehicleCount) + "/" +
                        std::to_string(u.m_heavyWeaponCount) + "/" + std::to_string(u.m_infantryWeaponCount) + "/" +
                        std::to_string(u.m_bridgeCount);
             }},
            {"combatTables", ScenVersions::kScenVersionUnitCombatTables,
             [](const ScenRealForce& u) {
                 // Goes band by band with the three tables side by side, then adds the row's
                 // bombardment figures. After Fill the text starts with 100,200,300; and
                 // 101,201,301; and row 0 closes with 15,0,3000; before row 1 begins.
                 std::string text;
                 for (std::size_t row = 0; row < 2; ++row) {
                     for (std::size_t band = 0; band < 8; ++band)
                         text += std::to_string(u.m_apTable[row][band]) + "," +
                                 std::to_string(u.m_aaTable[row][band]) + "," +
                                 std::to_string(u.m_aairTable[row][band]) + ";";
                     text += std::to_string(u.m_bombardFirepower[row]) + "," +
                             std::to_string(u.m_bombardMinRange[row]) + "," +
                             std::to_string(u.m_bombardMaxRange[row]) + ";";
                 }
                 // The weapon count and the armour exist once per unit, so they follow after both
                 // rows: 4,18 after Fill.
                 return text + std::to_string(u.m_bombardWeaponCount) + "," + std::to_string(u.m_afvArmour);
             }},
            {"supplyBase", ScenVersions::kScenVersionUnitSupplyBase,
             [](const ScenRealForce& u) { return Text(u.m_base) + " " + Text(u.m_supplyEntryPoint); }},
            {"ammoTotal", always, [](const ScenRealForce& u) { return std::to_string(u.m_ammoTotal); }},
            {"indirectAmmoHeld", ScenVersions::kScenVersionUnitIndirectAmmo,
             [](const ScenRealForce& u) { return std::to_string(u.m_indirectAmmoHeld); }},
            {"quantities", always,
             [](const ScenRealForce& u) {
                 return Text(u.m_basicsQuantity) + "/" + Text(u.m_fuelQuantity) + "/" + Text(u.m_supplyFactor);
             }},
            {"supplyState", ScenVersions::kScenVersionUnitSupplyState,
             [](const ScenRealForce& u) { return std::to_string(u.m_supplyState); }},
            {"resupplyRecords", ScenVersions::kScenVersionUnitResupplyRecords,
             [](const ScenRealForce& u) {
                 // The check for an empty list must come before the access to element 0. The word
                 // "none" keeps a list without records apart from one whose first record holds
                 // zeros.
                 return u.m_resupplyRecords.empty() ? std::string("none")
                                                    : Text(u.m_resupplyRecords[0].time) + "/" +
                                                          std::to_string(u.m_resupplyRecords[0].kind);
             }},
            {"inTransit", ScenVersions::kScenVersionUnitSuppliesInTransit,
             [](const ScenRealForce& u) {
                 // Ammunition, basics, fuel: 31/32/33 after Fill.
                 return std::to_string(u.m_ammoInTransit) + "/" + std::to_string(u.m_basicsInTransit) + "/" +
                        std::to_string(u.m_fuelInTransit);
             }},
            {"threatFlags", always,
             [](const ScenRealForce& u) {
                 std::string text;
                 for (bool flag : u.m_threatFlags)
                     text += flag ? '1' : '0';
                 return text;
             }},
            {"lastMoveTime", always, [](const ScenRealForce& u) { return Text(u.m_lastMoveTime); }},
            {"routEndTime", ScenVersions::kScenVersionUnitRoutEndTime,
             [](const ScenRealForce& u) { return Text(u.m_routEndTime); }},
            {"haltEndTime", ScenVersions::kScenVersionUnitHaltEndTime,
             [](const ScenRealForce& u) { return Text(u.m_haltedSince); }},
            {"fireTimes", always,
             [](const ScenRealForce& u) {
                 return Text(u.m_lastFireTime) + Text(u.m_actionTime) + Text(u.m_lastAirStrikeTime) +
                        Text(u.m_lastBombardedTime) + Text(u.m_lastAntiArmourHitTime) +
                        Text(u.m_lastAntiPersonnelHitTime);
             }},
            {"lastResupplyTime", ScenVersions::kScenVersionUnitLastResupplyTime,
             [](const ScenRealForce& u) { return Text(u.m_lastResupplyTime); }},
            {"supplyRunTime", ScenVersions::kScenVersionUnitSupplyRunTime,
             [](const ScenRealForce& u) { return Text(u.m_supplyRunTime); }},
            {"lossTimes", always,
             [](const ScenRealForce& u) { return Text(u.m_lastPersonnelLossTime) + Text(u.m_lastCasualtyTime); }},
            {"updateTime", ScenVersions::kScenVersionUnitUpdateTime,
             [](const ScenRealForce& u) { return Text(u.m_updateTime); }},
            {"arrivalTime", always, [](const ScenRealForce& u) { return Text(u.m_arrivalTime); }},
            {"bombardedMark", ScenVersions::kScenVersionUnitBombardedMark,
             [](const ScenRealForce& u) { return std::to_string(u.m_bombardedMark); }},
            {"tallies", always,
             [](const ScenRealForce& u) {
                 // The last octant stands for the whole array: 8 and 18 after Fill. An array cut
                 // short or shifted by one would change it.
                 return std::to_string(u.m_incomingFireVsPersonnel[7]) + "/" +
                        std::to_string(u.m_incomingFireVsVehicles[7]) + "/" + std::to_string(u.m_bombardCount) +
                        "/" + std::to_string(u.m_strikeCount) + "/" + Text(u.m_recentLosses);
             }},
            {"taskTypeHint", always, [](const ScenRealForce& u) { return std::to_string(u.m_taskTypeHint); }},
        };
    }
};
