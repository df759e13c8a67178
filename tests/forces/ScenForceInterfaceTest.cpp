// What a real unit and a side's picture of an enemy unit answer through the
// unit interface: the real unit from its own members, the picture from its
// estimates and the establishment scaled by its ratios.

#include "ForceTestWorld.h"
#include "ScenForceTestAccess.h"

#include "estab/EstabService.h"
#include "events/ScenEvent.h"
#include "planning/ScenMissionPlan.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <array>

namespace
{
// An event with no behaviour whose type is a plain field, so a test can hand a unit any event type
// number. Execute stays empty because the tests look only at what a unit concludes from the type.
class ForceInterfaceTestEvent : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 198; }
    static constexpr const char* GetStaticClassName() { return "ForceInterfaceTestEvent"; }
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return type; }
    void Execute() override {}
    std::int32_t type = 0;
};

// The descriptor is a function-local static: it is built at the first call, under the class ID of
// ScenEvent as parent, and the same object is returned from then on. The fixture calls this on a
// temporary event for exactly that effect.
const CPodClass& ForceInterfaceTestEvent::GetClass() const
{
    static const CPodClassImp<ForceInterfaceTestEvent, CPodFactoryImp<ForceInterfaceTestEvent>> descriptor(
        ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());
    return descriptor;
}

// GoogleTest builds a new fixture object for each test, so units, events and pictures made in one
// test do not reach the next. The class descriptor is static and outlives the fixtures.
class ScenForceInterfaceTest : public ::testing::Test
{
protected:
    ScenForceInterfaceTest()
    {
        // The class must be known before its objects enter a database.
        ForceInterfaceTestEvent().GetClass();
    }

    // Every call adds another unit, but all of them share the builder's one infantry
    // establishment. Tests use this to get an untouched unit for each case of a table.
    ScenRealForce* Infantry() { return world.AddUnit(world.builder.GetInfantryBattalion(), 600); }

    // The picture takes the real unit's own establishment, and its personnel ratio follows from
    // the estimate given here: 300 yields 0.5, which a later test asserts before it relies on it.
    ScenIntelEnemyForce* PictureOf(ScenRealForce* unit, std::int32_t personnel)
    {
        auto* picture = world.Add<ScenIntelEnemyForce>();
        picture->SetRealForce(unit);
        picture->SetEstab(unit->GetEstab());
        picture->SetPersonnel(personnel);
        return picture;
    }

    ForceInterfaceTestEvent* AddEvent(std::int32_t type)
    {
        auto* event = world.Add<ForceInterfaceTestEvent>();
        event->type = type;
        return event;
    }

    ForceTestWorld world;
};

TEST_F(ScenForceInterfaceTest, KindTests)
{
    ScenRealForce* unit = Infantry();
    ScenIntelEnemyForce* picture = PictureOf(unit, 300);
    // Both objects are asked through pointers to the base class, as by a caller that does not know
    // which kind it holds.
    const ScenBaseForce* asBase[] = {unit, picture};
    EXPECT_TRUE(asBase[0]->IsRealForce());
    EXPECT_FALSE(asBase[0]->IsIntelForce());
    EXPECT_FALSE(asBase[1]->IsRealForce());
    EXPECT_TRUE(asBase[1]->IsIntelForce());
}

TEST_F(ScenForceInterfaceTest, TaskTypesOfTheCurrentTaskAndItsMission)
{
    ScenRealForce* unit = Infantry();
    // 26 is the answer when there is no task to read. The same number comes back below for a
    // missing mission plan and for mission type 12.
    EXPECT_EQ(unit->GetTaskType(), 26);
    EXPECT_EQ(unit->GetMissionTaskType(), 26);

    auto* task = world.Add<ScenTask>();
    task->SetType(3);
    unit->SetTask(task);
    EXPECT_EQ(unit->GetTaskType(), 3);
    EXPECT_EQ(unit->GetMissionTaskType(), 26) << "no mission plan";

    auto* plan = world.Add<ScenMissionPlan>();
    auto* missionTask = world.Add<ScenTask>();
    // The mission type is reached from the unit through its current task and that task's plan to
    // the plan's mission task. All three links have to be in place before the loop, or the answer
    // stays 26.
    task->SetMissionPlan(plan);
    plan->SetMissionTask(missionTask);
    // Each pair is the mission task's type and the expected answer. Types 7 and 0 pass through
    // unchanged, while 12 is answered as 26. The type changes after the links are made, so the
    // answer must be read afresh on each call.
    for (const auto& [missionType, expected] : std::array<std::pair<int, int>, 3>{{{7, 7}, {12, 26}, {0, 0}}}) {
        missionTask->SetType(missionType);
        EXPECT_EQ(unit->GetMissionTaskType(), expected) << missionType;
    }
}

TEST_F(ScenForceInterfaceTest, TheLastActivityFollowsThePreviousEventsType)
{
    // Pairs of event type and expected task type. Several events share an answer (0 and 7 give 11,
    // 21 and 22 give 15), and 12 and 40 give the general 26.
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 11},  {7, 11},  {3, 9},   {5, 13}, {9, 0},
                                                           {19, 17}, {20, 19}, {21, 15}, {22, 15}, {12, 26},
                                                           {40, 26}};
    for (const auto& [eventType, taskType] : cases) {
        // A new unit for each case, so that no earlier event can supply the answer.
        ScenRealForce* unit = Infantry();
        unit->SetCurrentEvent(AddEvent(eventType));
        // Clearing the current event turns it into the previous one, whose type the unit must
        // still know although it no longer has a current event.
        unit->SetCurrentEvent(nullptr);
        EXPECT_EQ(unit->GetLastActivityTaskType(), taskType) << eventType;
    }
}

TEST_F(ScenForceInterfaceTest, TheActivityClassFollowsTheCurrentEvent)
{
    // One unit goes through all the cases, each event replacing the one before. With no event the
    // class is 2, the same as for types 5 and 23.
    ScenRealForce* unit = Infantry();
    EXPECT_EQ(unit->GetActivityClass(), 2);
    const std::pair<std::int32_t, std::int32_t> cases[] = {{0, 1}, {3, 1}, {7, 1}, {9, 0}, {5, 2}, {23, 2}};
    for (const auto& [eventType, activity] : cases) {
        ForceInterfaceTestEvent* event = AddEvent(eventType);
        event->SetExecuting(1); // kept alive when the next one replaces it
        unit->SetCurrentEvent(event);
        EXPECT_EQ(unit->GetActivityClass(), activity) << eventType;
    }
}

TEST_F(ScenForceInterfaceTest, ColoursComeFromTheCommandOrAreBlack)
{
    ScenRealForce* unit = Infantry();
    // Without a command both colours equal a default-constructed FPColor. The two colours set
    // below differ, so an answer with primary and secondary exchanged would fail.
    EXPECT_EQ(unit->GetPrimaryColour(), FPColor());
    EXPECT_EQ(unit->GetSecondaryColour(), FPColor());
    auto* command = world.Add<ScenCommand>();
    command->SetColours(FPColor(0x00112233u), FPColor(0x00445566u));
    unit->SetCommand(command);
    EXPECT_EQ(unit->GetPrimaryColour(), FPColor(0x00112233u));
    EXPECT_EQ(unit->GetSecondaryColour(), FPColor(0x00445566u));
}

TEST_F(ScenForceInterfaceTest, ARealUnitAnswersFirepowerFromItsOwnTablesByRangeBand)
{
    ScenRealForce* unit = Infantry();
    // No other units are passed, so Fill leaves the unit's references to other units alone and
    // sets the rest.
    ScenForceTestAccess::Fill(*unit, {});
    // Fill: row r, band b holds 100 + 10 r + b (anti-personnel), 200 + ... (anti-armour), 300 + ... (air).
    const std::pair<std::int32_t, std::int32_t> ranges[] = {{0, 0},    {99, 0},   {100, 1},  {250, 2},
                                                            {3000, 7}, {3001, -1}, {-5, -1}};
    // Range 99 is still in band 0 and 100 opens band 1; 3000 is the last range of band 7. A band
    // of -1 marks a range outside the table, below zero or past 3000, where the answer is 0.
    for (const auto& [range, band] : ranges) {
        SCOPED_TRACE(range);
        for (std::int32_t row = 0; row < 2; ++row) {
            // The part of the figure that the three tables share. Row 1 at range 250 is band 2, so
            // this is 12 and the answers are 112, 212 and 312.
            const std::int16_t expect = band < 0 ? 0 : static_cast<std::int16_t>(10 * row + band);
            EXPECT_EQ(unit->GetAPerFirepower(row, range), band < 0 ? 0 : 100 + expect);
            EXPECT_EQ(unit->GetAArmFirepower(row, range), band < 0 ? 0 : 200 + expect);
            EXPECT_EQ(unit->GetAAirFirepower(row, range), band < 0 ? 0 : 300 + expect);
        }
    }
    // The tables have rows 0 and 1, and a row beyond them answers 0 even at a range that has a
    // band.
    EXPECT_EQ(unit->GetAPerFirepower(2, 100), 0);
    ScenBaseForce::BandRow bands{};
    unit->GetAArmFirepowerTable(1, bands);
    // Anti-armour row 1, band 7: 200 + 10 + 7.
    EXPECT_EQ(bands[7], 217);
    // The array still holds the anti-armour row from the call before, so the comparison with zeros
    // proves that an invalid row clears the output instead of leaving it untouched.
    unit->GetAPerFirepowerTable(5, bands);
    EXPECT_EQ(bands, ScenBaseForce::BandRow{});
    EXPECT_EQ(unit->GetBombardFirepower(1), 25);
    EXPECT_EQ(unit->GetAFVArmour(), 18);
    // The stored armour of 18 belongs to the whole unit; shared among its 4 vehicles it is 4.5
    // each.
    EXPECT_EQ(unit->GetArmourPerAFV(), CPodFloat::FromRatio(18, 4));
    EXPECT_EQ(unit->GetAFVCount(), 4);
    EXPECT_EQ(unit->GetFuelVehicleCount(), 13);
    EXPECT_EQ(unit->GetIndirectAmmoHeld(), 120);
    EXPECT_EQ(unit->GetAmmoTotal(), 5000);
}

TEST_F(ScenForceInterfaceTest, ARealUnitWithoutArmouredVehiclesHasNoArmour)
{
    ScenRealForce* unit = Infantry();
    ScenForceTestAccess::Fill(*unit, {});
    // Only the count changes, and the stored armour of 18 remains. The unit must therefore look at
    // the count before it answers, which also keeps the armour per vehicle from dividing by zero.
    ScenForceTestAccess::SetAfvCount(*unit, 0);
    EXPECT_EQ(unit->GetAFVArmour(), 0);
    EXPECT_EQ(unit->GetArmourPerAFV(), CPodFloat());
}

TEST_F(ScenForceInterfaceTest, APictureScalesTheEstablishmentByItsRatios)
{
    EstabForce* estab = world.builder.GetInfantryBattalion();
    ScenIntelEnemyForce* picture = PictureOf(Infantry(), 300);
    // With the personnel ratio also at one half, a single expectation, the establishment's figure
    // halved, serves all the firepower checks below.
    picture->SetHeavyWeaponRatio(CPodFloat(0.5));
    ASSERT_EQ(picture->GetPersonnelRatio(), CPodFloat(0.5));
    for (std::int32_t row = 0; row < 2; ++row)
        for (std::int32_t range : {0, 150, 600, 3000, 3001}) {
            SCOPED_TRACE(std::to_string(row) + " at " + std::to_string(range));
            // The integer division drops the remainder, so an odd figure such as 25 is expected as
            // 12 and the picture has to round down as well.
            EXPECT_EQ(picture->GetAPerFirepower(row, range), estab->GetAPerFirepower(row, range) / 2);
            EXPECT_EQ(picture->GetAArmFirepower(row, range), estab->GetAArmFirepower(row, range) / 2);
        }
    EstabForce::BandRow estabRow{};
    estab->GetAPerTable(1, estabRow);
    ScenBaseForce::BandRow bands{};
    picture->GetAPerFirepowerTable(1, bands);
    for (std::size_t band = 0; band < bands.size(); ++band)
        EXPECT_EQ(bands[band], estabRow[band] / 2) << band;
    EXPECT_EQ(picture->GetBombardFirepower(1), estab->GetBombardFirepower(1) / 2);

    // Counts come from the establishment: at least one of a kind it has.
    picture->SetInfantryWeaponRatio(CPodFloat(0.001));
    // At a ratio of 0.001 any count below 1000 scales to less than one; the answer is then held at
    // 1 so that a kind of weapon the unit has does not vanish from the picture.
    EXPECT_EQ(picture->GetInfantryWeaponCount(), 1);
    picture->SetInfantryWeaponRatio(CPodFloat(0.5));
    EXPECT_EQ(picture->GetInfantryWeaponCount(), estab->GetWeaponCount() / 2);
    EXPECT_EQ(picture->GetAFVCount(), 0) << "the establishment has no armour";
}

TEST_F(ScenForceInterfaceTest, WithoutAnEstablishmentEveryScaledValueIsZero)
{
    auto* picture = world.Add<ScenIntelEnemyForce>();
    // All the ratios are 1, so the zeros below can come only from the missing establishment and
    // not from a ratio of zero.
    picture->SetAfvRatio(CPodFloat(1));
    picture->SetHeavyWeaponRatio(CPodFloat(1));
    ASSERT_EQ(picture->GetPersonnelRatio(), CPodFloat(1));
    EXPECT_TRUE(picture->IsEstabMissing());
    EXPECT_EQ(picture->GetAFVArmour(), 0);
    EXPECT_EQ(picture->GetArmourPerAFV(), CPodFloat());
    EXPECT_EQ(picture->GetBombardFirepower(1), 0);
    EXPECT_EQ(picture->GetScaledBridgingCount(), 0);
    for (std::int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(picture->GetAPerFirepower(row, 100), 0);
        EXPECT_EQ(picture->GetAArmFirepower(row, 100), 0);
        EXPECT_EQ(picture->GetAAirFirepower(row, 100), 0);
        ScenBaseForce::BandRow bands;
        // Filled with 9 beforehand, so that a getter returning early without writing the bands
        // would be noticed.
        bands.fill(9);
        picture->GetAPerFirepowerTable(row, bands);
        EXPECT_EQ(bands, ScenBaseForce::BandRow{});
        bands.fill(9);
        picture->GetAArmFirepowerTable(row, bands);
        EXPECT_EQ(bands, ScenBaseForce::BandRow{});
        bands.fill(9);
        picture->GetAAirFirepowerTable(row, bands);
        EXPECT_EQ(bands, ScenBaseForce::BandRow{});
    }
    // Compares addresses: the picture must return the shared fallback icon itself, not an equal
    // copy.
    EXPECT_EQ(&picture->GetIcon(), &GetFallbackForceIcon());
}

TEST_F(ScenForceInterfaceTest, APicturePassesOnWhatItsQualityOfInformationAllows)
{
    ScenRealForce* unit = Infantry();
    unit->SetName("2nd Battalion");
    unit->SetHistory("Landed in June.");
    auto* command = world.Add<ScenCommand>();
    auto* commander = world.Add<ScenCommander>();
    unit->SetCommand(command);
    unit->SetCommander(commander);
    ScenIntelEnemyForce* picture = PictureOf(unit, 300);
    // If the service were null, the cases that expect it and those that expect nothing could not
    // be told apart.
    ASSERT_NE(unit->GetService(), nullptr);
    struct Case
    {
        bool identified;
        double quality;
        bool name;
        bool service;
        bool command;
    };
    // Name, history and commander depend on identification alone, whatever the quality. Service
    // and nation appear somewhere between quality 0.39 and 0.5, the command between 0.5 and 0.8.
    // Identification at quality 0 reveals neither service nor command.
    const Case cases[] = {{false, 0.0, false, false, false}, {false, 0.39, false, false, false},
                          {false, 0.5, false, true, false},  {false, 0.8, false, true, true},
                          {true, 0.0, true, false, false},   {true, 1.0, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.identified) + " " + std::to_string(c.quality));
        picture->SetIdentified(c.identified);
        picture->SetQuality(CPodFloat(c.quality));
        EXPECT_EQ(picture->GetName(), c.name ? "2nd Battalion" : "");
        EXPECT_EQ(picture->GetLabel(), picture->GetName());
        EXPECT_EQ(picture->GetHistory(), c.name ? "Landed in June." : "");
        EXPECT_EQ(picture->GetCommander(), c.name ? commander : nullptr);
        EXPECT_EQ(picture->GetService(), c.service ? unit->GetService() : nullptr);
        EXPECT_EQ(picture->GetNation(), c.service ? unit->GetNation() : nullptr);
        EXPECT_EQ(picture->GetCommand(), c.command ? command : nullptr);
    }
    picture->SetIdentified(false);
    // The second name is still answered after identification is withdrawn, unlike the name.
    EXPECT_EQ(picture->GetSecondName(), "Infantry Battalion");
}

TEST_F(ScenForceInterfaceTest, TheFuelLevelCountsOnlyWhereTheEstablishmentCarriesFuel)
{
    auto* footEstab = new EstabForce();
    world.estabDatabase.AddObject(footEstab);
    // The two assertions secure what the cases depend on: a new establishment needs no fuel, the
    // infantry battalion needs some.
    ASSERT_EQ(footEstab->GetFuelNeed(), CPodFloat());
    ASSERT_GT(world.builder.GetInfantryBattalion()->GetFuelNeed(), CPodFloat());
    for (EstabForce* estab : {footEstab, world.builder.GetInfantryBattalion(), static_cast<EstabForce*>(nullptr)}) {
        ScenRealForce* unit = world.AddUnit(estab);
        unit->SetFuelLevel(CPodFloat(0.75));
        // -1 says that fuel does not apply, which a level of 0 could not, since that would mean
        // empty tanks. A missing establishment counts as not using fuel.
        EXPECT_EQ(unit->GetFuelLevelIfUsed(), estab == world.builder.GetInfantryBattalion() ? CPodFloat(0.75)
                                                                                           : CPodFloat(-1));
    }
}

TEST_F(ScenForceInterfaceTest, ThePositionFactorRewardsEntrenchingWhereTheEditorLowersIt)
{
    struct Case
    {
        std::int32_t deployment;
        double editorFactor;
        CPodFloat expected;
    };
    // The expected values fit e + k * e * (1 - e), where e is the editor factor and k is 0 for
    // deployed, 1 for entrenched and 2 for fortified. Fortified at 0.25 gives 0.25 + 2 * 0.25 *
    // 0.75 = 0.625. At 1 and at 0 the deployment makes no difference.
    const Case cases[] = {{kScenDeploymentDeployed, 1.0, CPodFloat(1)},   {kScenDeploymentFortified, 1.0, CPodFloat(1)},
                          {kScenDeploymentDeployed, 0.5, CPodFloat(0.5)}, {kScenDeploymentEntrenched, 0.5, CPodFloat(0.75)},
                          {kScenDeploymentFortified, 0.5, CPodFloat(1)},  {kScenDeploymentFortified, 0.25, CPodFloat(0.625)},
                          {kScenDeploymentDugIn, 0.0, CPodFloat(0)}};
    for (const Case& c : cases) {
        ScenRealForce* unit = Infantry();
        unit->SetDeployment(c.deployment);
        unit->SetEditorFactor(CPodFloat(c.editorFactor));
        EXPECT_EQ(unit->GetPositionFactor(), c.expected) << c.deployment << " " << c.editorFactor;
    }
}

TEST_F(ScenForceInterfaceTest, NamesAreCopiedCutShortWithTheirTerminator)
{
    ScenRealForce* unit = Infantry();
    unit->SetName("Grenadiers");
    // Room for five characters and the terminator, so "Grenadiers" becomes "Grena".
    char buffer[6];
    EXPECT_EQ(unit->CopyName(buffer), buffer);
    EXPECT_STREQ(buffer, "Grena");
    char wide[32];
    unit->CopyName(wide);
    EXPECT_STREQ(wide, "Grenadiers");
    // An empty span has no room even for the terminator, so nothing can be written and the result
    // is null.
    EXPECT_EQ(unit->CopyName(std::span<char>()), nullptr);
}

TEST_F(ScenForceInterfaceTest, OctantsOfFacingAndHeading)
{
    ScenRealForce* unit = Infantry();
    // Facing 0 is read half an octant back, which falls in octant 7; the
    // heading of a unit with no move to make follows its facing, one octant back.
    EXPECT_EQ(unit->GetFacingOctant(), GetOctantOfAngle(CPodFloat(-0.392699081)));
    // Adding 7 modulo 8 steps one octant back without going below zero: octant 7 gives 6, and
    // octant 0 would give 7.
    EXPECT_EQ(unit->GetHeadingOctant(), (unit->GetFacingOctant() + 7) % 8);
    EXPECT_EQ(unit->GetHeadingPoint(), unit->GetDisplayLocation());
}
} // namespace
