// The side's set-up work: reporting bases whose supply route is cut, the
// check of its enemy pictures' establishments and new side tasks.

#include "../forces/ForceTestWorld.h"

#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "forcegroups/ScenForceGroup.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenSide.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Builds a side, a command and a human player in one world, plus the establishment from which the
// tests make their bases. The tests then call the side directly and look at the bases, reports,
// pictures or tasks it leaves behind.
class ScenSideSetupTest : public ::testing::Test
{
public:
    ScenSideSetupTest()
    {
        side = world.Add<ScenSide>();
        side->SetEstabSide(world.builder.GetSide());
        command = world.Add<ScenCommand>();
        player = world.Add<ScenHumanPlayer>();
        // A report finds its player through the command that the base and the player share; a base
        // without a command reaches nobody.
        player->SetCommand(command);
        baseEstab = world.builder.AddForce("Supply Base", kEstabArmLogistics, 301, kEstabSizeCompany, kEstabRoleBase,
                                           1, 1, 150, kEstabMoveWheeled, CPodFloat(25), CPodFloat(15));
    }

    // The two flags choose what the base draws supply from: an entry point, another base, both or
    // neither. The fixed location is checked again in the report.
    ScenRealForce* AddBase(const char* secondName, bool entryPoint, bool ownBase)
    {
        ScenRealForce* base = world.AddUnit(baseEstab, 150);
        base->SetSecondName(secondName);
        base->SetCommand(command);
        base->SetLocation({1200, 3400});
        if (entryPoint)
            base->SetSupplyEntryPoint(world.Add<ScenSupplyEntryPoint>());
        if (ownBase)
            base->SetBase(world.AddUnit(baseEstab, 150));
        return base;
    }

    ForceTestWorld world;
    ScenSide* side = nullptr;
    ScenCommand* command = nullptr;
    ScenHumanPlayer* player = nullptr;
    EstabForce* baseEstab = nullptr;
};

// A base is cut off when it has an entry point or has no base of its own. Only a base that draws
// from another base and has no entry point is left alone.
TEST_F(ScenSideSetupTest, BasesCutOffFromSupplyAreReportedToTheirPlayer)
{
    struct Case
    {
        const char* name;
        bool entryPoint;
        bool ownBase;
        bool reported;
    };
    const Case cases[] = {
        {"Entry Base", true, false, true},
        {"Lone Base", false, false, true},
        {"Entry Base With Base", true, true, true},
        {"Forward Base", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenRealForce* base = AddBase(c.name, c.entryPoint, c.ownBase);
        // The same player collects the reports of all rows, so each row counts from what was there
        // before.
        const std::int32_t reportsBefore = player->GetReports().GetCount();
        side->ReportBlockedSupplyRoutes({CPodPtr<ScenRealForce>(base)});
        // The supply state moves to 2 for a base that is cut off and stays 0 for the one passed
        // over.
        EXPECT_EQ(base->GetSupplyState(), c.reported ? 2 : 0);
        ASSERT_EQ(player->GetReports().GetCount(), reportsBefore + (c.reported ? 1 : 0));
        if (!c.reported)
            continue;
        // Reports are appended, so the old count is the index of the new one.
        const ScenReport* report = player->GetReports().GetReport(reportsBefore);
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(report->GetText(), std::string("Sir, ") + c.name + "'s supply route is blocked.");
        EXPECT_EQ(report->GetCategory(), kReportUrgent);
        EXPECT_EQ(report->GetSubject(), nullptr);
        EXPECT_EQ(report->GetLocation(), (FPPoint<std::int32_t>{1200, 3400}));
        EXPECT_EQ(report->GetAction(), kReportActionNone);
    }
}

TEST_F(ScenSideSetupTest, ABaseWithoutAHumanPlayerIsCutOffSilently)
{
    ScenRealForce* base = AddBase("Quiet Base", true, false);
    base->SetCommand(nullptr);
    // The second entry is a null pointer, which must be skipped without stopping the work on the
    // first.
    side->ReportBlockedSupplyRoutes({CPodPtr<ScenRealForce>(base), CPodPtr<ScenRealForce>()});
    // The state changes although there is nobody to tell, so it does not depend on the report.
    EXPECT_EQ(base->GetSupplyState(), 2);
    EXPECT_EQ(player->GetReports().GetCount(), 0);
}

// Sets up three pictures: one with its establishment, one that lost it while the real unit still
// has its own, and one where both are gone. They separate keeping, restoring and guessing.
class ScenSideIntelCheckTest : public ScenSideSetupTest
{
public:
    ScenSideIntelCheckTest()
    {
        side->SortEstablishmentForces();
        EstabForce* tanks = world.builder.GetTankCompany();
        valid = AddPicture("Valid", tanks, tanks);
        missing = AddPicture("Missing", nullptr, tanks);
        // A picture of a unit whose real establishment is gone too.
        orphan = AddPicture("Orphan", nullptr, nullptr);
    }

    // The establishment the picture shows and the one its real unit has are given separately,
    // because the check may fall back from the first to the second.
    ScenIntelEnemyForce* AddPicture(const char* name, EstabForce* shown, EstabForce* real)
    {
        auto* picture = world.Add<ScenIntelEnemyForce>();
        ScenRealForce* unit = world.AddUnit(real, 80);
        unit->SetSecondName(name);
        picture->SetRealForce(unit);
        picture->SetOwnerSide(side);
        picture->SetEstab(shown);
        // The high quality makes the picture well known, which lets the check use the unit's own
        // establishment in place of a guess.
        picture->SetQuality(CPodFloat(0.9));
        side->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    ScenIntelEnemyForce* valid = nullptr;
    ScenIntelEnemyForce* missing = nullptr;
    ScenIntelEnemyForce* orphan = nullptr;
};

// Passing no list turns substitution off: the empty pictures stay empty, yet the missing one still
// counts as modified.
TEST_F(ScenSideIntelCheckTest, WithoutAnErrorListMissingEstablishmentsStayCleared)
{
    const std::int32_t before = missing->GetModificationCount();
    side->CheckIntelEstablishments(nullptr);
    EXPECT_EQ(valid->GetEstab(), world.builder.GetTankCompany());
    EXPECT_EQ(missing->GetEstab(), nullptr);
    EXPECT_EQ(orphan->GetEstab(), nullptr);
    EXPECT_GT(missing->GetModificationCount(), before);
}

TEST_F(ScenSideIntelCheckTest, WithAnErrorListEachMissingEstablishmentIsGuessedAndReported)
{
    // The line already present shows that the check appends. The final size of 3 is this line plus
    // one for each of the two pictures without an establishment.
    std::vector<std::string> errors{"earlier line"};
    // The random state is shared by the whole program, so it is saved here and put back straight
    // after the call, before an assertion can leave the test early.
    const int oldSeed = GetRandomSeed();
    const bool oldSeeded = IsRandomSeeded();
    // The orphan's establishment is drawn at random, so a fixed seed is needed for a repeatable
    // result.
    SeedRandom(99);
    SetRandomSeeded(true);
    side->CheckIntelEstablishments(&errors);
    SeedRandom(oldSeed);
    SetRandomSeeded(oldSeeded);

    EXPECT_EQ(valid->GetEstab(), world.builder.GetTankCompany());
    // Well known and not marked: the unit's own establishment.
    EXPECT_EQ(missing->GetEstab(), world.builder.GetTankCompany());
    // Nothing known of the unit: an infantry formation of the side.
    EXPECT_EQ(orphan->GetEstab(), world.builder.GetInfantryBattalion());
    // The size is asserted before the lines are indexed, since a shorter list would be read past
    // its end.
    ASSERT_EQ(errors.size(), 3U);
    EXPECT_EQ(errors[1], "Intel Force: " + missing->GetSecondName() + " ( ID = " +
                             std::to_string(missing->GetObjectID()) + " ) had an invalid Estab. Valid Estab substituted.");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(errors[2].rfind("Intel Force: ", 0), 0U);
    EXPECT_NE(errors[2].find(" ( ID = " + std::to_string(orphan->GetObjectID()) + " ) had an invalid Estab."),
              std::string::npos);
}

TEST_F(ScenSideSetupTest, ANewSideTaskHasAnEmptyGroupAndIsNotListedYet)
{
    // Moving the clock 25 minutes past the scenario's start shows that the timestamp is the
    // current time.
    world.scenario->SetCurrentTime(FPDateTime(ForceTestWorld::kScenarioMinute + 25));
    ScenTask* task = side->CreateSideTask(13);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->GetDatabase(), side->GetDatabase());
    ASSERT_NE(task->GetForceGroup(), nullptr);
    EXPECT_EQ(task->GetForceGroup()->GetDatabase(), side->GetDatabase());
    EXPECT_FALSE(task->GetForceGroup()->HasHead());
    EXPECT_EQ(task->GetType(), 13);
    EXPECT_EQ(task->GetTaskClass(), 4);
    EXPECT_EQ(task->GetPlannerValue(), 10);
    EXPECT_EQ(task->GetTimestamp(), FPDateTime(ForceTestWorld::kScenarioMinute + 25));
    // Creating the task does not list it; adding it to the side's tasks is left to the caller.
    EXPECT_TRUE(side->GetSideTasks().empty());

    // This side was never added to a world, so it has no database to put a task in and the result
    // is null.
    ScenSide outside;
    EXPECT_EQ(outside.CreateSideTask(13), nullptr);
}
} // namespace
