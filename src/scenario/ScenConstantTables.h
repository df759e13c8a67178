#pragma once

#include "pod/CPodFloat.h"

#include <array>
#include <cstdint>
#include <vector>

// One cell offset of the control grid's spreading: where it lies from the
// centre cell, how far in whole metres, which entry lies one step nearer the
// centre, and the spreading's working values (0 when built).
struct ControlGridNeighbour
{
    std::int32_t columnOffset = 0;
    std::int32_t rowOffset = 0;
    std::int32_t distance = 0;
    std::int32_t predecessor = 0;
    std::int32_t fillValue = 0;
    CPodFloat fillFactor;
};

// Fixed tables of the simulation that several subsystems read. Built at
// compile time and never written (the control grid's neighbour list apart,
// which the grid fills when a scenario is bound to its map); none is saved.
// The raw fixed-point values, not the decimals, are what every rule reads.
class ScenConstantTables
{
public:
    ScenConstantTables() = delete;

    // Establishment sizes 0 Army Group .. 8 Section.
    static constexpr std::int32_t kSizeCount = 9;
    // Ground types 0 Normal .. 4 Ice; movement types on the ground 0 Bicycle
    // .. 5 Wheeled (air, sea and submarine movement has no column).
    static constexpr std::int32_t kGroundTypeCount = 5;
    static constexpr std::int32_t kGroundMoveTypeCount = 6;
    static constexpr std::int32_t kSnowGround = 3;
    // Formation types 0 Mob .. 12 None; sector codes 0..3 (0 front, 3 rear,
    // 1 and 2 the flanks); relations 0 same, 1 neighbouring, 2 opposite
    // quarter; armour facings 0 Front, 1 Side, 2 Rear.
    static constexpr std::int32_t kFormationTypeCount = 13;
    static constexpr std::int32_t kSectorCount = 4;
    static constexpr std::int32_t kSectorRelationCount = 3;
    static constexpr std::int32_t kArmourFacingCount = 3;
    static constexpr std::int32_t kTaskPriorityLevelCount = 5;

    using GroundRow = std::array<CPodFloat, kGroundMoveTypeCount>;

    // How well each movement type moves over each ground.
    static constexpr std::array<GroundRow, kGroundTypeCount> kGroundMovementFactor{{
        {CPodFloat(1.0), CPodFloat(1.0), CPodFloat(1.0), CPodFloat(1.0), CPodFloat(1.0), CPodFloat(1.0)},
        {CPodFloat(0.6), CPodFloat(0.6), CPodFloat(0.6), CPodFloat(0.65), CPodFloat(0.7), CPodFloat(0.6)},
        {CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.5), CPodFloat(0.55), CPodFloat(0.6), CPodFloat(0.5)},
        {CPodFloat(0.6), CPodFloat(0.7), CPodFloat(0.6), CPodFloat(0.65), CPodFloat(0.7), CPodFloat(0.6)},
        {CPodFloat(0.8), CPodFloat(0.8), CPodFloat(0.8), CPodFloat(0.825), CPodFloat(0.85), CPodFloat(0.8)},
    }};
    // Snow in the tutorial's scenario is kinder than snow elsewhere: its
    // reader takes this row in place of the Snow row there.
    static constexpr const char* kTutorialScenarioName = "_Tutorial: Return to Varnholt";
    static constexpr GroundRow kTutorialSnowMovementFactor{CPodFloat(0.7),   CPodFloat(0.7),  CPodFloat(0.8),
                                                           CPodFloat(0.725), CPodFloat(0.75), CPodFloat(0.7)};
    // The entry of the ground and movement type, with the tutorial's Snow row
    // when tutorialScenario is set; 1.0 for a type outside the table.
    static CPodFloat GetGroundMovementFactor(std::int32_t ground, std::int32_t moveType,
                                             bool tutorialScenario) noexcept;

    // The chance that a task of a formation turns to face a threat, by the
    // relation of the threat's quarter to the quarter it faces.
    static constexpr std::array<std::array<CPodFloat, kSectorRelationCount>, kFormationTypeCount>
        kFacingChangeChance{{
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0.6), CPodFloat(0.9)},
            {CPodFloat(0), CPodFloat(0.9), CPodFloat(0.9)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0.2), CPodFloat(0.8)},
            {CPodFloat(0), CPodFloat(0.5), CPodFloat(0.9)},
            {CPodFloat(0), CPodFloat(0.5), CPodFloat(0.9)},
            {CPodFloat(0), CPodFloat(0.5), CPodFloat(0.9)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
            {CPodFloat(0), CPodFloat(0), CPodFloat(0)},
        }};
    // The relation of two sector codes.
    static constexpr std::array<std::array<std::int32_t, kSectorCount>, kSectorCount> kSectorRelation{{
        {0, 1, 1, 2},
        {1, 0, 2, 1},
        {1, 2, 0, 1},
        {2, 1, 1, 0},
    }};

    // The chance that a shot strikes each armour facing, by the firer's
    // sector code seen from the facing of the unit hit; each row sums to 1.
    static constexpr std::array<std::array<CPodFloat, kArmourFacingCount>, kSectorCount> kHitFacingChance{{
        {CPodFloat(0.75), CPodFloat(0.24), CPodFloat(0.01)},
        {CPodFloat(0.25), CPodFloat(0.7), CPodFloat(0.05)},
        {CPodFloat(0.25), CPodFloat(0.7), CPodFloat(0.05)},
        {CPodFloat(0.1), CPodFloat(0.4), CPodFloat(0.5)},
    }};
    // The row of a shot at very close range, whatever the sector.
    static constexpr std::array<CPodFloat, kArmourFacingCount> kCloseRangeHitFacingChance{
        CPodFloat(0.35), CPodFloat(0.5), CPodFloat(0.15)};

    // Task priorities by level 0 Max .. 4 Minimum. A priority itself is any
    // value; the levels only show and pick one.
    static constexpr CPodFloat kTaskPriorityMax = CPodFloat(5.0);
    static constexpr CPodFloat kTaskPriorityHigh = CPodFloat(2.5);
    static constexpr std::array<CPodFloat, kTaskPriorityLevelCount> kTaskPriorityValue{
        kTaskPriorityMax, kTaskPriorityHigh, CPodFloat(1.0), CPodFloat(0.5), CPodFloat(0.25)};

    // The accessors by establishment size. A size outside 0..8 (a damaged
    // establishment) reads the nearest entry.
    // The lowest factor to which an overloaded staff's quality falls.
    static CPodFloat GetStaffOverloadFloor(std::int32_t size) noexcept;
    // The load, as a multiple of the staff capacity, at which that floor is
    // reached; also the upper bound of the personal factor of a planning time.
    static CPodFloat GetEchelonFactorCap(std::int32_t size) noexcept;
    // The multiplier that turns a depot's three stock factors into its
    // standard stock: 14 for an army group down to 1 for a company and below.
    static CPodFloat GetDepotStandardStockLevel(std::int32_t size) noexcept;

    // The control grid's list of cell offsets, empty until the grid builds it
    // while a scenario is bound to its map; only the simulation reads it then.
    static std::vector<ControlGridNeighbour>& GetControlGridNeighbourTable() noexcept;
};
