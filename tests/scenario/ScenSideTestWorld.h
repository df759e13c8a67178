/*
 * Builds a small two-sided battle in the constructor of a gtest fixture, so that a derived test
 * begins with two sides linked as enemies, a map and filled control grids. The helpers add to that
 * shared state: units go into a side's forces, a picture also puts the real unit behind it on the
 * opposing side, and grids are written whole and read back as text. New objects are registered
 * with a database as soon as they are made. Pictures take their last-seen time from the scenario
 * clock, so set the minute before adding them.
 */
#pragma once

// Two sides facing each other on a plain map of 20 x 12 cells of 100 m, with
// helpers to place units, the side's pictures of enemy units and a control
// grid drawn as text; the clock is set in minutes from the fixture's start.

#include "scenario/ScenTestSupport.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class ScenSideTestWorld : public ::testing::Test
{
protected:
    using Point = FPPoint<std::int32_t>;
    static constexpr std::int32_t kColumns = 20;
    static constexpr std::int32_t kRows = 12;

    // The map is set before the intel grids are sized, because they are sized from the map that
    // the scenario returns. Intel grids are sized for the own side alone, while both sides get a
    // control grid.
    ScenSideTestWorld()
    {
        document.SetEstabDatabase(&estabDatabase);
        own = AddSide();
        enemy = AddSide();
        own->SetEnemySide(enemy);
        enemy->SetEnemySide(own);
        fixture.scenario->SetMap(terrain.map);
        own->SizeIntelGrids(*fixture.scenario->GetMap());
        Fill(own, ScenSide::kControlHeldEarlier);
        Fill(enemy, ScenSide::kControlHeldEarlier);
    }
    // Runs while the members still exist, so the scenario lets go of the map before terrain, which
    // supplied it, is destroyed.
    ~ScenSideTestWorld() override { fixture.scenario->SetMap(nullptr); }

    ScenSide* AddSide()
    {
        auto* side = new ScenSide();
        fixture.database->AddObject(side);
        fixture.scenario->AddSide(side);
        return side;
    }

    void SetMinute(std::int32_t minute) { fixture.scenario->SetCurrentTime(Now(minute)); }
    static FPDateTime Now(std::int32_t minute) { return FPDateTime(kScenTestStartMinutes + minute); }

    // A unit on the map whose footprint radius is (frontage + depth) / 4.
    ScenRealForce* AddUnit(ScenSide* side, const Point& location, std::int32_t personnel = 100,
                           std::int32_t frontage = 300, std::int32_t depth = 200)
    {
        // The default 300 by 200 gives a radius of (300 + 200) / 4 = 125.
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation(location);
        unit->SetPersonnel(personnel);
        unit->SetFrontage(frontage);
        unit->SetDepth(depth);
        side->AddForce(unit);
        return unit;
    }

    // The side's picture of an enemy unit standing at the location, seen
    // now, well known and reported every 30 minutes.
    ScenIntelEnemyForce* AddPicture(ScenSide* side, const Point& location, std::int32_t personnel = 100,
                                    std::int32_t frontage = 300, std::int32_t depth = 200)
    {
        // The real unit gets the same place, strength and size as the picture, so the side starts
        // with a correct view. A test that counts the enemy's forces has to count this unit too.
        ScenRealForce* real = AddUnit(side->GetEnemySide(), location, personnel, frontage, depth);
        auto* picture = new ScenIntelEnemyForce();
        fixture.database->AddObject(picture);
        picture->SetRealForce(real);
        picture->SetOwnerSide(side);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(location);
        picture->SetPersonnel(personnel);
        picture->SetFrontage(frontage);
        picture->SetDepth(depth);
        picture->SetQuality(CPodFloat(0.9));
        picture->SetReportingInterval(FPDuration(30));
        picture->SetLastSeenTime(fixture.scenario->GetCurrentTime());
        real->SetEnemyPicture(picture);
        side->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    EstabForce* NewEstab(std::int32_t arm)
    {
        auto* estab = new EstabForce();
        estabDatabase.AddObject(estab);
        estab->SetArm(arm);
        return estab;
    }

    // Returns void because ASSERT_TRUE needs it. A failure during the fixture's constructor keeps
    // gtest from running the test body.
    static void Fill(ScenSide* side, unsigned char value)
    {
        CPodVector<unsigned char> grid;
        grid.assign(static_cast<std::size_t>(kColumns * kRows), value);
        ASSERT_TRUE(side->SetControlGrid(grid, kColumns, kRows));
    }

    // Sets the cells from rows of digits, the first row at the given row.
    static void Draw(ScenSide* side, std::int32_t firstRow, std::int32_t firstColumn,
                     const std::vector<std::string>& rows)
    {
        // Starts from the present grid, so cells outside the drawing keep their values. With
        // firstRow 2 and firstColumn 3 the first digit goes to index 2 * 20 + 3 = 43. The drawing
        // must fit inside the grid.
        CPodVector<unsigned char> grid = side->GetControlGrid();
        for (std::size_t j = 0; j < rows.size(); ++j)
            for (std::size_t i = 0; i < rows[j].size(); ++i)
                grid[static_cast<std::size_t>((firstRow + static_cast<std::int32_t>(j)) * kColumns + firstColumn +
                                              static_cast<std::int32_t>(i))] =
                    static_cast<unsigned char>(rows[j][i] - '0');
        ASSERT_TRUE(side->SetControlGrid(grid, kColumns, kRows));
    }

    // The rows of the grid as digits.
    static std::vector<std::string> Rows(const ScenSide& side)
    {
        std::vector<std::string> rows;
        for (std::int32_t row = 0; row < side.GetControlGridHeight(); ++row) {
            std::string text;
            for (std::int32_t column = 0; column < side.GetControlGridWidth(); ++column)
                text += static_cast<char>('0' + side.GetControlCellValue(column, row));
            rows.push_back(text);
        }
        return rows;
    }

    // Cell (2, 2) gives the point (250, 250).
    static Point Centre(std::int32_t column, std::int32_t row) { return Point(column * 100 + 50, row * 100 + 50); }

    // Members are destroyed in reverse order, so the estabs in this database outlast the scenario
    // fixture whose units may refer to them.
    EstabPodDatabase estabDatabase;
    ScenarioDocument document{ScenarioDocument::Kind::Game};
    RouteMap terrain{kColumns, kRows};
    ScenTestScenario fixture;
    ScenSide* own = nullptr;
    ScenSide* enemy = nullptr;
};
