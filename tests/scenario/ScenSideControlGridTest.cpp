// The side's control grid in play: the ten-minute refresh from the side's
// forces and known enemies, the stamps, and who dominates around a point.

#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace
{
using ScenSideControlGridTest = ScenSideTestWorld;

TEST_F(ScenSideControlGridTest, CalledEveryMinuteTheGridIsRefreshedOnlyAfterMoreThanTenMinutes)
{
    own->SetControlGridStamp(Now(89));
    std::vector<std::int32_t> refreshed;
    for (std::int32_t minute = 90; minute <= 125; ++minute) {
        SetMinute(minute);
        const FPDateTime before = own->GetControlGridStamp();
        own->UpdateControlGrid();
        if (own->GetControlGridStamp() != before)
            refreshed.push_back(minute);
    }
    EXPECT_EQ(refreshed, (std::vector<std::int32_t>{100, 111, 122}));
}

TEST_F(ScenSideControlGridTest, AStampMarksTheSquareOfWholeCellsItsRadiusReaches)
{
    struct Case
    {
        std::int32_t radius;
        std::int32_t side;
    } const cases[] = {{0, 0}, {-50, 0}, {1, 1}, {100, 1}, {101, 3}, {200, 3}, {201, 5}};
    for (const Case& row : cases) {
        SCOPED_TRACE(row.radius);
        Fill(own, ScenSide::kControlHeldEarlier);
        own->StampEnemyControl(GridLoc(10, 6), row.radius);
        std::int32_t marked = 0;
        for (std::int32_t r = 0; r < kRows; ++r)
            for (std::int32_t c = 0; c < kColumns; ++c)
                if (own->GetControlCellValue(c, r) == ScenSide::kControlEnemyNow) {
                    ++marked;
                    EXPECT_LE(std::abs(c - 10) * 2 + 1, row.side) << c << ", " << r;
                    EXPECT_LE(std::abs(r - 6) * 2 + 1, row.side) << c << ", " << r;
                }
        EXPECT_EQ(marked, row.side * row.side);
    }
}

TEST_F(ScenSideControlGridTest, AStampAtTheMapsCornerMarksOnlyCellsOnTheGrid)
{
    own->StampEnemyControl(GridLoc(0, 0), 200);
    own->StampOwnControl(GridLoc(kColumns - 1, kRows - 1), 200);
    const std::vector<std::string> rows = Rows(*own);
    EXPECT_EQ(rows[0].substr(0, 3), "221");
    EXPECT_EQ(rows[1].substr(0, 3), "221");
    EXPECT_EQ(rows[2].substr(0, 3), "111");
    EXPECT_EQ(rows[kRows - 2].substr(kColumns - 3), "100");
    EXPECT_EQ(rows[kRows - 1].substr(kColumns - 3), "100");
}

TEST_F(ScenSideControlGridTest, TheRefreshFadesWhatIsNotSeenThenStampsEnemiesThenOwnForces)
{
    // What an earlier update left, far from anyone: held now, contested, enemy
    // now and enemy earlier.
    Draw(own, 0, 0, {"0423"});
    // A picture of 20 m radius, not seen firing, reaches 100 m: its cell alone.
    AddPicture(own, Centre(5, 5), 100, 40, 40);
    // Two units of 150 m radius: 3 x 3 cells each, on the picture's cell.
    AddUnit(own, Centre(5, 5), 100, 400, 200);
    AddUnit(own, Centre(5, 5), 100, 400, 200);
    // Off the map, neither marks anything.
    ScenIntelEnemyForce* gone = AddPicture(own, Centre(15, 5), 100, 40, 40);
    gone->SetStatus(kScenForceDestroyed);
    AddUnit(own, Centre(15, 8))->SetStatus(kScenForceReinforcement);

    SetMinute(30);
    own->UpdateControlGrid();
    const std::vector<std::string> rows = Rows(*own);
    EXPECT_EQ(rows[0].substr(0, 4), "1133") << "held and contested fade to held earlier, enemy now to earlier";
    EXPECT_EQ(rows[4].substr(3, 5), "10001");
    EXPECT_EQ(rows[5].substr(3, 5), "10401") << "own forces on the enemy's cell make it contested, and it stays so";
    EXPECT_EQ(rows[6].substr(3, 5), "10001");
    EXPECT_EQ(rows[5].substr(14, 3), "111");
    EXPECT_EQ(rows[8].substr(14, 3), "111");
}

TEST_F(ScenSideControlGridTest, AUnitHoldsItsFootprintAndTheReachOfItsFireAsAGroupOfItAloneReckonsIt)
{
    EstabSampleBuilder builder(estabDatabase);
    builder.Build();
    ScenRealForce* riflemen = AddUnit(own, Centre(5, 5), 120);
    riflemen->SetEstab(builder.GetInfantryBattalion());
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(builder.GetRifle(), 100);
    riflemen->SetEquipment(equipment);
    riflemen->RecomputeEquipment();
    for (const std::int32_t routStatus : {kScenRoutNormal, kScenRoutRouting}) {
        SCOPED_TRACE(routStatus);
        riflemen->SetRoutStatus(routStatus);
        ScenForceGroup alone;
        alone.SetRootForce(riflemen);
        const std::int32_t reach = alone.GetValues(true)->GetAntiPersonnelRange(CPodFloat(0.85));
        EXPECT_GT(reach, 0) << "the rifles reach beyond the footprint";
        EXPECT_EQ(ScenSide::GetOwnControlRadius(*riflemen), riflemen->GetRadius() + reach);
    }
}

TEST_F(ScenSideControlGridTest, TheDominantControlCountsTheHalfOpenSquareAroundThePoint)
{
    // Nothing outside the counted square counts (9 is no value), but a ring
    // of enemy cells lies just outside it: a square one cell too large on any
    // side would count ten of them. Inside, four contested corners and four
    // own cells: a square one cell too small loses a corner and reads own.
    Fill(own, 9);
    for (std::int32_t column = 4; column <= 15; ++column)
        for (const std::int32_t row : {0, 11})
            Draw(own, row, column, {"2"});
    for (std::int32_t row = 0; row <= 11; ++row)
        for (const std::int32_t column : {4, 15})
            Draw(own, row, column, {"2"});
    for (const auto& [column, row] : std::initializer_list<std::pair<int, int>>{{5, 1}, {14, 1}, {5, 10}, {14, 10}})
        Draw(own, row, column, {"4"});
    Draw(own, 5, 9, {"11", "11"});
    // 500 m around a point of cell (10, 6): columns 5 to 14, rows 1 to 10.
    EXPECT_EQ(own->GetDominantControlAround(Point(1050, 650), 500), ScenSide::kControlContested);
    EXPECT_EQ(own->GetDominantControlAround(Point(1050, 650), 599), ScenSide::kControlContested) << "whole cells only";
}

TEST_F(ScenSideControlGridTest, TiesGoToContestedThenToTheEnemy)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> cells;
        std::int32_t expected;
    } const cases[] = {
        {"own and enemy equal, fewer contested", {"01", "23"}, ScenSide::kControlEnemyNow},
        {"contested equal to enemy", {"24", "34"}, ScenSide::kControlContested},
        {"contested equal to own, more than enemy", {"04", "14"}, ScenSide::kControlContested},
        {"more own", {"01", "39"}, ScenSide::kControlHeldNow},
        {"nothing counted", {"99", "99"}, ScenSide::kControlContested},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        Fill(own, 9);
        // 100 m around a point of cell (10, 6) counts cells 9..10 x 5..6.
        Draw(own, 5, 9, row.cells);
        EXPECT_EQ(own->GetDominantControlAround(Point(1050, 650), 100), row.expected);
    }
}

TEST_F(ScenSideControlGridTest, AtTheMapsCornerOnlyCellsOnTheGridAreCounted)
{
    // The square from (-5, -5) clips to 5 x 5 cells: three own cells there
    // against a column of enemy cells just outside.
    Fill(own, 9);
    Draw(own, 0, 0, {"00000"});
    Draw(own, 0, 5, {"2", "2", "2", "2", "2", "2"});
    Draw(own, 5, 0, {"22222"});
    EXPECT_EQ(own->GetDominantControlAround(Point(0, 0), 500), ScenSide::kControlHeldNow);
    EXPECT_EQ(own->GetDominantControlAround(Point(-5000, -5000), 500), ScenSide::kControlContested)
        << "a square wholly off the grid counts nothing";
}

TEST_F(ScenSideControlGridTest, CellsOffTheGridReadAsNoSidesAndAGridOfTheWrongLengthIsRefused)
{
    EXPECT_EQ(own->GetControlCellValue(-1, 0), ScenSide::kControlValueOutside);
    EXPECT_EQ(own->GetControlCellValue(kColumns, 0), ScenSide::kControlValueOutside);
    EXPECT_EQ(own->GetControlValueAt(Point(kColumns * 100, 50)), ScenSide::kControlValueOutside);
    CPodVector<unsigned char> shorter;
    shorter.assign(static_cast<std::size_t>(kColumns * kRows - 1), 0);
    EXPECT_FALSE(own->SetControlGrid(shorter, kColumns, kRows));
    EXPECT_EQ(own->GetControlGrid().size(), static_cast<std::size_t>(kColumns * kRows));
}
} // namespace
