// Men taken from a unit: casualties counted by the enemy side, basics lost
// with them, and the overrun unit that survives, surrenders or disintegrates.

#include "forces/ForceTestWorld.h"

#include "events/ScenReport.h"
#include "forces/ScenUnitDetachment.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Takes men from a unit and follows the consequences on both sides. The fixture sets up two sides
// that are each other's enemy, with a commanded top unit on the enemy side whose player receives
// that side's reports. Direct losses go through ApplyPersonnelLosses; ApplyCasualtyFraction works
// out a number of men from a share and also decides whether the unit survives. Losses are tallied
// on the enemy side, so the tests read them there and not on the unit's own side.
constexpr int kCasualtiesSeed = 777;

class ScenRealForceCasualtiesTest : public ::testing::Test
{
protected:
    ScenRealForceCasualtiesTest()
    {
        side = world.Add<ScenSide>();
        enemy = world.Add<ScenSide>();
        side->SetEnemySide(enemy);
        // The link is needed in both directions, since each side looks up its enemy from its own
        // end.
        enemy->SetEnemySide(side);
        enemyTop = world.AddUnit(world.builder.GetHeadquarters(), 150);
        enemyTop->SetSide(enemy);
        enemy->SetTopForce(enemyTop);
        enemyPlayer = PlayerOf(enemyTop);
    }

    ScenHumanPlayer* PlayerOf(ScenRealForce* unit)
    {
        auto* command = world.Add<ScenCommand>();
        auto* player = world.Add<ScenHumanPlayer>();
        player->SetCommand(command);
        unit->SetCommand(command);
        return player;
    }

    // Besides its men the unit gets what the tests look for later: a second name that appears in
    // the report texts, and a picture owned by the enemy side that can become identified.
    ScenRealForce* Unit(std::int32_t personnel)
    {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), personnel);
        unit->SetSecondName("B Company");
        unit->SetSide(side);
        unit->SetStatus(kScenForceOnMap);
        auto* picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(unit);
        picture->SetOwnerSide(enemy);
        picture->SetStatus(kScenForceOnMap);
        unit->SetEnemyPicture(picture);
        return unit;
    }

    // Returns an empty text when there are no reports, so a missing report shows up as a failed
    // comparison instead of a read at index -1.
    static std::string LastText(const ScenHumanPlayer* player)
    {
        const ScenReportList& reports = player->GetReports();
        return reports.GetCount() > 0 ? reports.GetReport(reports.GetCount() - 1)->GetText() : std::string();
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenSide* enemy = nullptr;
    ScenRealForce* enemyTop = nullptr;
    ScenHumanPlayer* enemyPlayer = nullptr;
};

TEST_F(ScenRealForceCasualtiesTest, LossesAreCountedByTheEnemyAndRememberedAsRecent)
{
    ScenRealForce* unit = Unit(100);
    unit->ApplyPersonnelLosses(30, 2);
    EXPECT_EQ(unit->GetPersonnel(), 70);
    EXPECT_EQ(unit->GetRecentLosses(), CPodFloat(30));
    EXPECT_EQ(enemy->GetPersonnelLosses(), 30);
    EXPECT_EQ(enemy->GetPersonnelLossesByCause(2), 30);
    // The tally is of losses inflicted, so the unit's own side records nothing.
    EXPECT_EQ(side->GetPersonnelLosses(), 0);
    EXPECT_EQ(unit->GetLastPersonnelLossTime(), world.scenario->GetCurrentTime());

    // More than it has costs what it has; none, or a unit without men, nothing.
    unit->ApplyPersonnelLosses(500, 0);
    EXPECT_EQ(unit->GetPersonnel(), 0);
    // Only the 70 men still there are counted out of the 500, giving 30 + 70 = 100.
    EXPECT_EQ(enemy->GetPersonnelLosses(), 100);
    unit->ApplyPersonnelLosses(5, 0);
    unit->ApplyPersonnelLosses(0, 0);
    EXPECT_EQ(enemy->GetPersonnelLosses(), 100);
}

TEST_F(ScenRealForceCasualtiesTest, BasicsGoOnlyFromAWholeUnitAndNeverByLessThanAQuarter)
{
    struct Row
    {
        const char* name;
        CPodFloat basics;
        std::int32_t lost;
        CPodFloat left;
    };
    // The basics lost are stock x share of men lost x 0.5, but at least 0.25. One man of 100 with
    // a stock of 1 would cost 0.005, so the floor applies and 0.75 is left. A stock below 1 is not
    // touched.
    const Row rows[] = {
        {"below one is kept", CPodFloat(0.9), 50, CPodFloat(0.9)},
        {"a small share costs the floor", CPodFloat(1), 1, CPodFloat(0.75)},
        // 100 x 0.5 x 0.5 = 25.
        {"half the men, a quarter of the basics", CPodFloat(100), 50, CPodFloat(75)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row needs a new unit, because the loss is a share of the men present and an earlier
        // row would have lowered the 100.
        ScenRealForce* unit = Unit(100);
        unit->SetBasicsQuantity(row.basics);
        unit->ApplyPersonnelLosses(row.lost, 0);
        EXPECT_EQ(unit->GetBasicsQuantity(), row.left);
    }
}

TEST_F(ScenRealForceCasualtiesTest, AFractionOfNothingStillCostsOneMan)
{
    ScenRealForce* unit = Unit(10);
    SeedRandom(kCasualtiesSeed);
    const std::uint64_t before = GetRandomDrawCount();
    EXPECT_EQ(unit->ApplyCasualtyFraction(CPodFloat(), false), ScenRealForce::kCasualtySurvives);
    // A share of 0 works out at no men and is raised to one, so a call that goes through always
    // costs a unit something.
    EXPECT_EQ(unit->GetPersonnel(), 9);
    EXPECT_EQ(enemy->GetPersonnelLossesByCause(4), 1);
    EXPECT_EQ(unit->GetLastCasualtyTime(), world.scenario->GetCurrentTime());
    EXPECT_TRUE(unit->GetEnemyPicture()->IsIdentified());
    // The rounding, the strike effects' experience roll and the picture's error.
    EXPECT_EQ(GetRandomDrawCount() - before, 3u);
}

TEST_F(ScenRealForceCasualtiesTest, TheLastManSurrendersOrDisintegratesAndBothSidesHear)
{
    struct Row
    {
        const char* name;
        bool collapse;
        std::int32_t reason;
        std::int32_t cause;
        const char* ownText;
        const char* enemyText;
    };
    const Row rows[] = {
        {"overrun", false, kScenRemovalSurrendered, 4,
         "Sir, I regret to inform you that 'B Company' has surrendered!",
         "Sir, The enemy unit 'B Company' has surrendered!"},
        {"collapse", true, kScenRemovalDisbanded, 7, "Sir, 'B Company' has disintegrated.", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ScenRealForce* unit = Unit(1);
        // The player is new for each row, so its last report can only come from this row's unit.
        ScenHumanPlayer* player = PlayerOf(unit);
        // The enemy player is shared by the rows and already holds the surrender report when the
        // second row runs. The collapse is therefore checked by the count staying the same, not by
        // an empty text.
        const std::int32_t enemyReports = enemyPlayer->GetReports().GetCount();
        // 0.3 of one man is raised to a whole man, which leaves the unit empty and ends it. The
        // flag then selects between surrender, which both sides hear of, and disintegration, which
        // only its own player does.
        EXPECT_EQ(unit->ApplyCasualtyFraction(CPodFloat(0.3), row.collapse), ScenRealForce::kCasualtyGone);
        EXPECT_EQ(unit->GetPersonnel(), 0);
        EXPECT_EQ(unit->GetStatus(), kScenForceDestroyed);
        EXPECT_EQ(unit->GetRemovalReason(), row.reason);
        EXPECT_EQ(LastText(player), row.ownText);
        if (row.collapse)
            EXPECT_EQ(enemyPlayer->GetReports().GetCount(), enemyReports);
        else
            EXPECT_EQ(LastText(enemyPlayer), row.enemyText);
    }
}

TEST_F(ScenRealForceCasualtiesTest, DuringADestructionTheLastManStays)
{
    ScenRealForce* unit = Unit(1);
    // The scope object marks a destruction as under way for as long as it lives. It has to be a
    // named variable, since an unnamed temporary would end before the next line.
    const UnitDestructionScope destruction;
    // A share of 1 would otherwise take the man. Here the unit keeps him, stays on the map and
    // adds nothing to the enemy's tally.
    EXPECT_EQ(unit->ApplyCasualtyFraction(CPodFloat(1), false), ScenRealForce::kCasualtySurvives);
    EXPECT_EQ(unit->GetPersonnel(), 1);
    EXPECT_EQ(unit->GetStatus(), kScenForceOnMap);
    EXPECT_EQ(enemy->GetPersonnelLosses(), 0);
}
} // namespace
