// The pass that checks a scenario against its establishment database when a
// document opens it: when it runs in full, what it repairs, when it refuses,
// and the formation effects it always refills.

#include "../forces/ForceTestWorld.h"

#include "app/GameStartupException.h"
#include "estab/EstabFormationEffects.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Each test gets its own world holding one scenario with one side. The scenario begins
// unvalidated, with a stamp of -1, so the first Validate in a test runs in full even when it is
// not forced.
class ScenScenarioValidationTest : public ::testing::Test
{
protected:
    ScenScenarioValidationTest()
    {
        scenario = world.Add<ScenScenario>();
        side = world.Add<ScenSide>();
        // The repair takes its substitute establishment from this link.
        // AUnitNoDefaultCanRepairEndsTheLoad clears it to make the repair impossible.
        side->SetEstabSide(world.builder.GetSide());
        scenario->AddSide(side);
    }

    // A unit of the side whose equipment names a record no longer in the
    // establishment database.
    ScenRealForce* AddBrokenUnit()
    {
        ScenRealForce* unit = world.AddUnitWithDeletedItem(world.builder.GetTankCompany(), 80);
        unit->SetSide(side);
        // The error texts begin with this name, so the expected strings in the tests depend on it.
        unit->SetSecondName("B Squadron");
        return unit;
    }

    EstabFormationEffects* AddEffects(std::int32_t type)
    {
        // Records enter the database in call order, and the test of the later record winning
        // relies on that order.
        auto* effects = new EstabFormationEffects();
        world.estabDatabase.AddObject(effects);
        effects->SetFormationType(type);
        return effects;
    }

    ForceTestWorld world;
    ScenScenario* scenario = nullptr;
    ScenSide* side = nullptr;
};

TEST_F(ScenScenarioValidationTest, FirstOpenRepairsBrokenUnitsAndRebuildsSoundOnes)
{
    // A stamp of -1 differs from the database's stamp, which is what triggers the full check below
    // although force is false.
    ASSERT_EQ(scenario->GetEstabStamp(), -1);
    ScenRealForce* broken = AddBrokenUnit();
    ScenRealForce* sound = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    sound->SetSide(side);
    std::vector<std::string> errors;
    scenario->Validate(world.estabDatabase, false, &errors);

    // The side's pools were refilled: the default is its infantry battalion.
    EXPECT_EQ(broken->GetEstab(), world.builder.GetInfantryBattalion());
    // The substitution drops the old equipment and does not fill in the default establishment's
    // list. The sound unit, in contrast, ends with one entry for each item of its establishment.
    EXPECT_TRUE(broken->GetEquipment().empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "B Squadron ( ID = " + std::to_string(broken->GetObjectID()) +
                             " ) had an invalid Estab. Default Estab substituted.");
    EXPECT_EQ(sound->GetEquipment().size(), world.builder.GetInfantryBattalion()->GetEquipmentList().size());
    EXPECT_EQ(scenario->GetEstabStamp(), world.estabDatabase.GetStamp());
}

TEST_F(ScenScenarioValidationTest, UnchangedEstablishmentFileSkipsTheChecksUnlessForced)
{
    // This pass stores the current stamp. The broken unit has to be added after it, or this call
    // would already repair the unit and leave nothing to show the skip.
    scenario->Validate(world.estabDatabase, false);
    ScenRealForce* broken = AddBrokenUnit();
    scenario->Validate(world.estabDatabase, false);
    EXPECT_EQ(broken->GetEstab(), world.builder.GetTankCompany()) << "skipped: the stamp is unchanged";
    EXPECT_EQ(broken->GetEquipment().size(), 1u);

    // Forcing bypasses the stamp comparison, so the same unit that was just passed over is now
    // repaired.
    scenario->Validate(world.estabDatabase, true);
    EXPECT_EQ(broken->GetEstab(), world.builder.GetInfantryBattalion());
}

TEST_F(ScenScenarioValidationTest, AChangedStampValidatesAgain)
{
    scenario->Validate(world.estabDatabase, false);
    ScenRealForce* broken = AddBrokenUnit();
    // Any stored stamp other than the database's counts as a change; one less is enough to bring
    // the checks back without forcing.
    scenario->SetEstabStamp(world.estabDatabase.GetStamp() - 1);
    scenario->Validate(world.estabDatabase, false);
    EXPECT_EQ(broken->GetEstab(), world.builder.GetInfantryBattalion());
}

TEST_F(ScenScenarioValidationTest, AUnitNoDefaultCanRepairEndsTheLoad)
{
    side->SetEstabSide(nullptr);
    // This must exist before Validate runs, so that the beep made by the refusal is counted.
    ForceTestBeeps system;
    ScenRealForce* broken = AddBrokenUnit();
    try {
        scenario->Validate(world.estabDatabase, false);
        FAIL() << "the load went on with a unit that has no establishment";
    } catch (const GameStartupException& error) {
        EXPECT_EQ(std::string(error.what()), "B Squadron ( ID = " + std::to_string(broken->GetObjectID()) +
                                                 " ) had an invalid Estab. No default Estab available.");
    }
    EXPECT_EQ(system.beeps, 1);
    EXPECT_EQ(scenario->GetEstabStamp(), -1) << "a refused load records no validation";
}

TEST_F(ScenScenarioValidationTest, FormationEffectsAreRefilledOnEveryOpenTheLaterRecordWinning)
{
    EstabFormationEffects* first = AddEffects(kScenFormationLine);
    EstabFormationEffects* later = AddEffects(kScenFormationLine);
    EstabFormationEffects* column = AddEffects(kScenFormationRoadColumn);
    // Types 13 and -1 must not disturb the line and road column entries checked below.
    AddEffects(13);
    AddEffects(-1);
    scenario->Validate(world.estabDatabase, false);
    EXPECT_EQ(scenario->GetFormationEffects(kScenFormationLine), later);
    EXPECT_EQ(scenario->GetFormationEffects(kScenFormationRoadColumn), column);

    // Skipped checks still refill the table.
    scenario->SetFormationEffects(kScenFormationLine, first);
    // The stamp still matches from the first call, so the checks are skipped. Putting the first
    // record in the slot beforehand is what makes the refill visible.
    scenario->Validate(world.estabDatabase, false);
    EXPECT_EQ(scenario->GetFormationEffects(kScenFormationLine), later);
}
} // namespace
