// The seniority order of units, the unit predicates that read the chain of
// command, and commanders' rank names.

#include "ForceTestWorld.h"

#include "estab/EstabVehicle.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenHumanPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Makes units from a role, an echelon and a commander's rank, and checks how they compare, sort
// and answer questions about their state. Comparison goes through role, then echelon, then rank,
// then object ID, while two bases are first compared by the units above them or drawing on them.
// That exception can make the order run in a circle, so transitivity is tested without bases and
// sorting is tested both with a circle and without one. The later tests cover single predicates,
// fuel, posture, rank names and the way from a unit to its human player.
class ScenSeniorityTest : public ::testing::Test
{
protected:
    // Each call makes a new establishment, so changing one in a test does not touch the units of
    // another. It is handed to the database at once and is not deleted here.
    EstabForce* Estab(std::int32_t role, std::int32_t size)
    {
        auto* estab = new EstabForce();
        world.estabDatabase.AddObject(estab);
        estab->SetRole(role);
        estab->SetSize(size);
        return estab;
    }

    // A unit of the role and echelon whose commander holds the rank; no
    // commander for a rank of kNoCommander.
    ScenRealForce* Unit(std::int32_t role, std::int32_t size, std::int32_t rank, const char* name)
    {
        // Units made earlier get the lower object ID, and several tests rely on that to break
        // ties. Keep the order of the calls when changing them.
        ScenRealForce* unit = world.AddUnit(Estab(role, size));
        unit->SetName(name);
        if (rank != kNoCommander) {
            auto* commander = world.Add<ScenCommander>();
            commander->SetRank(rank);
            // The link is set from both ends: the commander learns its unit here and the unit its
            // commander in the next call.
            commander->SetForce(unit);
            unit->SetCommander(commander);
        }
        return unit;
    }

    // Far away from -1, which the tests use as a real rank.
    static constexpr std::int32_t kNoCommander = -1000;
    ForceTestWorld world;
};

TEST_F(ScenSeniorityTest, TheOrderIsStrictAndTotalOverFixtureUnits)
{
    // Elements of a braced list are evaluated from left to right, so IDs rise with the index.
    // Entries marked as having the same rank match another in role, echelon and rank, which leaves
    // the ID to separate them.
    std::vector<ScenRealForce*> units = {
        Unit(kEstabRoleHQ, kEstabSizeDivision, 3, "division HQ"),
        Unit(kEstabRoleHQ, kEstabSizeBrigade, 5, "brigade HQ, senior commander"),
        Unit(kEstabRoleHQ, kEstabSizeBrigade, 5, "brigade HQ, same rank"),
        Unit(kEstabRoleLine, kEstabSizeCorps, 1, "line corps"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, 2, "line battalion"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, 2, "line battalion, same rank"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, -1, "line battalion, negative rank"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, kNoCommander, "line battalion, no commander"),
        Unit(kEstabRoleLineSupport, kEstabSizeCompany, 0, "line support company"),
        Unit(kEstabRoleSupport, kEstabSizeCompany, 4, "support company"),
        Unit(kEstabRoleStatic, kEstabSizePlatoon, 1, "static platoon"),
        Unit(kEstabRoleBase, kEstabSizeBrigade, 2, "base"),
        Unit(kEstabRoleBase, kEstabSizeBrigade, 2, "base, same rank"),
        Unit(kEstabRoleBase, kEstabSizeDivision, 1, "base with a superior"),
    };
    ScenRealForce* orphan = world.AddUnit(nullptr);
    orphan->SetName("no establishment, no commander");
    units.push_back(orphan);
    // The three bases each get another kind of link: a superior, a second superior and a drawing
    // unit. The indexes refer to the list above, so inserting a row there means changing them
    // here.
    units[13]->SetSuperior(units[0]);
    units[11]->SetSecondSuperior(units[1]);
    units[12]->GetDepot().AddDrawingUnit(units[4]);

    for (ScenRealForce* a : units) {
        SCOPED_TRACE(a->GetName());
        // No unit is senior to itself, and each is senior to null.
        EXPECT_FALSE(a->IsSeniorTo(a));
        EXPECT_TRUE(a->IsSeniorTo(nullptr));
        for (ScenRealForce* b : units) {
            if (a == b)
                continue;
            // Exactly one of the two directions must hold. Unequal answers rule out a tie as well
            // as two units that each claim to be senior.
            EXPECT_NE(a->IsSeniorTo(b), b->IsSeniorTo(a)) << "against " << b->GetName();
        }
    }
    // Among units that are not bases the order is also transitive.
    std::vector<ScenRealForce*> others;
    // Bases are left out because their own rule can break transitivity, as the test of the circle
    // below shows. That leaves 12 of the 15 units, or 12 * 12 * 12 = 1728 triples.
    for (ScenRealForce* unit : units)
        if (!unit->IsBase())
            others.push_back(unit);
    for (ScenRealForce* a : others) {
        for (ScenRealForce* b : others) {
            for (ScenRealForce* c : others) {
                if (a->IsSeniorTo(b) && b->IsSeniorTo(c)) {
                    EXPECT_TRUE(a->IsSeniorTo(c)) << a->GetName() << " > " << b->GetName() << " > " << c->GetName();
                }
            }
        }
    }
}

// In several cases a later step would decide the other way, which proves that the earlier one
// comes first: the line corps has rank 0 and still goes before the line division with rank 9, and
// a company HQ goes before a corps.
TEST_F(ScenSeniorityTest, EachStepDecidesAsItsRuleSays)
{
    struct Case
    {
        const char* name;
        ScenRealForce* senior;
        ScenRealForce* junior;
    };
    ScenRealForce* smallHQ = Unit(kEstabRoleHQ, kEstabSizeCompany, 0, "company HQ");
    ScenRealForce* corps = Unit(kEstabRoleLine, kEstabSizeCorps, 0, "line corps");
    ScenRealForce* division = Unit(kEstabRoleLine, kEstabSizeDivision, 9, "line division");
    ScenRealForce* support = Unit(kEstabRoleSupport, kEstabSizeArmy, 9, "support army");
    ScenRealForce* low = Unit(kEstabRoleLine, kEstabSizeBattalion, 1, "rank 1");
    ScenRealForce* high = Unit(kEstabRoleLine, kEstabSizeBattalion, 2, "rank 2");
    // Read as an unsigned 32-bit number, -1 is 4294967295 and so beats rank 2.
    ScenRealForce* negative = Unit(kEstabRoleLine, kEstabSizeBattalion, -1, "rank -1, unsigned above all");
    ScenRealForce* none = Unit(kEstabRoleLine, kEstabSizeBattalion, kNoCommander, "no commander");
    // Alike in role, echelon and rank, so the ID decides; this one must be made before the other.
    ScenRealForce* first = Unit(kEstabRoleLine, kEstabSizeBattalion, 1, "same rank, lower ID");
    ScenRealForce* second = Unit(kEstabRoleLine, kEstabSizeBattalion, 1, "same rank, higher ID");
    ScenRealForce* orphan = world.AddUnit(nullptr);
    const Case cases[] = {
        {"an HQ before a larger line unit", smallHQ, corps},
        {"a line unit before a larger support unit", division, support},
        {"the larger formation before a higher rank", corps, division},
        {"the higher rank", high, low},
        {"ranks compare unsigned", negative, high},
        {"any commander before none", low, none},
        {"the lower object ID breaks ties", first, second},
        {"a unit without establishment ranks below a support unit", support, orphan},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directions are asked, so a comparison that gave the same answer to everything would
        // fail.
        EXPECT_TRUE(c.senior->IsSeniorTo(c.junior));
        EXPECT_FALSE(c.junior->IsSeniorTo(c.senior));
    }
}

// The commanders are set against the chains on purpose: the base with rank 0 belongs to the army
// HQ and the one with rank 5 to the brigade HQ. The army HQ is senior to the brigade HQ, so the
// base with the lower rank wins.
TEST_F(ScenSeniorityTest, BasesRankByTheirChainsBeforeTheirCommanders)
{
    ScenRealForce* bigHQ = Unit(kEstabRoleHQ, kEstabSizeArmy, 0, "army HQ");
    ScenRealForce* smallHQ = Unit(kEstabRoleHQ, kEstabSizeBrigade, 0, "brigade HQ");
    ScenRealForce* lowRankBase = Unit(kEstabRoleBase, kEstabSizeBrigade, 0, "base of the army");
    ScenRealForce* highRankBase = Unit(kEstabRoleBase, kEstabSizeBrigade, 5, "base of the brigade");
    lowRankBase->SetSecondSuperior(bigHQ);
    highRankBase->SetSecondSuperior(smallHQ);
    EXPECT_TRUE(lowRankBase->IsSeniorTo(highRankBase));
    EXPECT_FALSE(highRankBase->IsSeniorTo(lowRankBase));

    // Without second superiors the senior drawing unit decides.
    ScenRealForce* baseA = Unit(kEstabRoleBase, kEstabSizeBrigade, 0, "base A");
    ScenRealForce* baseB = Unit(kEstabRoleBase, kEstabSizeBrigade, 5, "base B");
    // Base A supplies an HQ and base B a line company. The HQ is the senior drawing unit, so base
    // A wins although its commander has rank 0 against 5.
    baseA->GetDepot().AddDrawingUnit(smallHQ);
    baseB->GetDepot().AddDrawingUnit(Unit(kEstabRoleLine, kEstabSizeCompany, 0, "company"));
    EXPECT_TRUE(baseA->IsSeniorBaseTo(baseB));
    EXPECT_FALSE(baseB->IsSeniorBaseTo(baseA));

    // Looping chains of damaged data end and still give an answer.
    ScenRealForce* loopA = Unit(kEstabRoleBase, kEstabSizeBrigade, 1, "loop A");
    ScenRealForce* loopB = Unit(kEstabRoleBase, kEstabSizeBrigade, 1, "loop B");
    // Each base is now the other's second superior, so comparing the superiors leads back to the
    // same question. The check asks for an end and for one clear winner, but leaves open which of
    // the two it is.
    loopA->SetSecondSuperior(loopB);
    loopB->SetSecondSuperior(loopA);
    EXPECT_NE(loopA->IsSeniorTo(loopB), loopB->IsSeniorTo(loopA));
}

TEST_F(ScenSeniorityTest, BasesAmongOtherUnitsCanRankInACircle)
{
    // Two bases ranked by their chains, a support unit between them by echelon.
    ScenRealForce* bigHQ = Unit(kEstabRoleHQ, kEstabSizeArmy, 0, "army HQ");
    ScenRealForce* smallHQ = Unit(kEstabRoleHQ, kEstabSizeBrigade, 0, "brigade HQ");
    ScenRealForce* smallBase = Unit(kEstabRoleBase, kEstabSizeCompany, 0, "company base of the army");
    ScenRealForce* bigBase = Unit(kEstabRoleBase, kEstabSizeBrigade, 0, "brigade base of the brigade");
    ScenRealForce* support = Unit(kEstabRoleSupport, kEstabSizeBattalion, 0, "support battalion");
    smallBase->SetSecondSuperior(bigHQ);
    bigBase->SetSecondSuperior(smallHQ);
    // The company base wins by the army HQ above it, the brigade base beats the support battalion
    // by echelon, and the battalion beats the company base by echelon too. These are assertions
    // because the sorting below shows nothing about circles unless the circle is there.
    ASSERT_TRUE(smallBase->IsSeniorTo(bigBase));
    ASSERT_TRUE(bigBase->IsSeniorTo(support));
    ASSERT_TRUE(support->IsSeniorTo(smallBase));

    // Sorting by such an order is still well defined: every input order gives
    // a permutation in which each unit is junior to the one before it.
    std::vector<ScenRealForce*> input = {smallBase, bigBase, support, bigHQ};
    // Ordered by address, since next_permutation reaches all 4! = 24 orders only when it starts
    // from the lowest one.
    std::sort(input.begin(), input.end());
    const std::vector<ScenRealForce*> all = input;
    do {
        std::vector<ScenRealForce*> sorted = input;
        // An order with a circle is not the strict weak ordering that std::sort requires, so
        // seniority must not be passed to std::sort as its comparison.
        ScenBaseForce::SortBySeniority(sorted);
        // Sorting a copy by address makes the contents comparable whatever the order, so a lost or
        // doubled unit would show.
        std::vector<ScenRealForce*> sameUnits = sorted;
        std::sort(sameUnits.begin(), sameUnits.end());
        ASSERT_EQ(sameUnits, all);
        // The army HQ is outside the circle and senior to the other three, so its place is fixed
        // for each input.
        EXPECT_EQ(sorted.front(), bigHQ);
        // Neighbours are the most that can be promised here: within a circle the last unit may
        // well be senior to an earlier one.
        for (std::size_t i = 1; i < sorted.size(); ++i)
            EXPECT_TRUE(sorted[i - 1]->IsSeniorTo(sorted[i]))
                << sorted[i - 1]->GetName() << " before " << sorted[i]->GetName();
    } while (std::next_permutation(input.begin(), input.end()));
}

TEST_F(ScenSeniorityTest, SortingATransitiveSetGivesTheOneOrderWhateverTheInput)
{
    // Listed from senior to junior and also created in that order. The two line battalions differ
    // in nothing but their ID, so swapping these rows would break the expectation.
    std::vector<ScenRealForce*> expected = {
        Unit(kEstabRoleHQ, kEstabSizeDivision, 3, "division HQ"),
        Unit(kEstabRoleHQ, kEstabSizeBrigade, 5, "brigade HQ"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, 2, "line battalion"),
        Unit(kEstabRoleLine, kEstabSizeBattalion, 2, "line battalion, higher ID"),
        Unit(kEstabRoleSupport, kEstabSizeBattalion, 9, "support battalion"),
    };
    std::vector<ScenRealForce*> input = expected;
    // Starts from the lowest order by address, so that the loop runs through all 5! = 120 inputs.
    std::sort(input.begin(), input.end());
    do {
        std::vector<ScenRealForce*> sorted = input;
        ScenBaseForce::SortBySeniority(sorted);
        EXPECT_EQ(sorted, expected);
    } while (std::next_permutation(input.begin(), input.end()));
}

TEST_F(ScenSeniorityTest, RoleAndEchelonPredicates)
{
    ScenRealForce* brigadeHQ = Unit(kEstabRoleHQ, kEstabSizeBrigade, 0, "brigade HQ");
    ScenRealForce* orphan = world.AddUnit(nullptr);
    EXPECT_TRUE(brigadeHQ->IsHQ());
    EXPECT_TRUE(brigadeHQ->IsHQOfSize(kEstabSizeBrigade));
    EXPECT_TRUE(brigadeHQ->IsHQOfSizeOrLarger(kEstabSizeBrigade));
    EXPECT_FALSE(brigadeHQ->IsHQOfSizeOrLarger(kEstabSizeDivision));
    EXPECT_TRUE(brigadeHQ->IsHQOfSizeOrSmaller(kEstabSizeDivision));
    EXPECT_FALSE(brigadeHQ->IsHQOfSizeOrSmaller(kEstabSizeBattalion));
    // Without an establishment there is no role to read, so each of these answers false whatever
    // size is asked for.
    for (const bool answer : {orphan->IsHQ(), orphan->IsBase(), orphan->IsStatic(), orphan->IsHQOfSize(0),
                              orphan->IsHQOfSizeOrLarger(8), orphan->IsHQOfSizeOrSmaller(0),
                              orphan->IsLongRangeArtillery()})
        EXPECT_FALSE(answer);
    EXPECT_TRUE(Unit(kEstabRoleStatic, kEstabSizePlatoon, 0, "static")->IsStatic());
}

TEST_F(ScenSeniorityTest, FuelRatioAndLowFuel)
{
    EstabForce* estab = Estab(kEstabRoleLine, kEstabSizeCompany);
    estab->SetEquipmentCount(world.builder.GetTruck(), 4);
    estab->ComputeFirepower();
    ScenRealForce* unit = world.AddUnit(estab);
    CPodVector<ScenUnitEquipment> equipment;
    equipment.emplace_back(world.builder.GetTruck(), 2);
    unit->SetEquipment(equipment);
    unit->RecomputeEquipment();
    // The unit has 2 of its 4 trucks, so a quarter of the full fuel goes twice as far: 0.25 / (2 /
    // 4) = 0.5.
    unit->SetFuelLevel(CPodFloat(0.25));
    // Half the trucks with a quarter of the fuel: half the fuel they need.
    EXPECT_EQ(unit->GetFuelRatio(), CPodFloat(0.5));
    // The limit itself counts as low: a ratio of 0.5 is low against 0.5 but not against 0.4.
    EXPECT_TRUE(unit->IsLowOnFuel(CPodFloat(0.5)));
    EXPECT_FALSE(unit->IsLowOnFuel(CPodFloat(0.4)));
    ScenRealForce* walker = world.AddUnit(Estab(kEstabRoleLine, kEstabSizeCompany));
    walker->SetFuelLevel(CPodFloat(0.1));
    // With no vehicles in the establishment there is nothing to scale by, so the ratio is the fuel
    // level itself. Such a unit is not low on fuel even against a limit of 1.
    EXPECT_EQ(walker->GetFuelRatio(), CPodFloat(0.1));
    EXPECT_FALSE(walker->IsLowOnFuel(CPodFloat(1)));
}

TEST_F(ScenSeniorityTest, ReactionStatesAndLatestActivity)
{
    ScenRealForce* unit = Unit(kEstabRoleLine, kEstabSizeCompany, 0, "company");
    EXPECT_FALSE(unit->IsReacting());
    unit->SetReactionStatus(kScenReactionBunkeringDown);
    EXPECT_TRUE(unit->IsBunkeringDown());
    EXPECT_TRUE(unit->IsReacting());
    unit->SetReactionStatus(kScenReactionRefueling);
    EXPECT_TRUE(unit->IsRefueling());
    const FPDateTime now = world.scenario->GetCurrentTime();
    // The newest time is neither the first nor the last one set, so the answer has to come from
    // comparing the three and not from the latest call.
    unit->SetLastAirStrikeTime(now - FPDuration(30));
    unit->SetLastAntiPersonnelHitTime(now - FPDuration(5));
    unit->SetLastBombardedTime(now - FPDuration(50));
    EXPECT_EQ(unit->GetLatestActivityTime(), now - FPDuration(5));
}

TEST_F(ScenSeniorityTest, PostureCodes)
{
    EstabForce* foot = Estab(kEstabRoleLine, kEstabSizeCompany);
    EstabForce* motor = Estab(kEstabRoleLine, kEstabSizeCompany);
    // The lorried unit gets both a wheeled move type and actual trucks, while the unit on foot has
    // neither.
    motor->SetMoveType(kEstabMoveWheeled);
    CPodVector<ScenUnitEquipment> trucks;
    trucks.emplace_back(world.builder.GetTruck(), 3);
    EstabForce* lightGuns = Estab(kEstabRoleSupport, kEstabSizeCompany);
    lightGuns->SetArm(kEstabArmArtillery);
    lightGuns->SetSubType(201);
    EstabForce* heavyGuns = Estab(kEstabRoleSupport, kEstabSizeCompany);
    heavyGuns->SetArm(kEstabArmArtillery);
    heavyGuns->SetSubType(215);

    ScenRealForce* infantry = world.AddUnit(foot);
    ScenRealForce* lorried = world.AddUnit(motor);
    lorried->SetEquipment(trucks);
    lorried->RecomputeEquipment();
    ScenRealForce* quietGuns = world.AddUnit(lightGuns);
    ScenRealForce* firingGuns = world.AddUnit(lightGuns);
    // Both light batteries share one establishment, so this recent shot is the whole difference
    // between class 0 and class 2.
    firingGuns->SetLastFireTime(world.scenario->GetCurrentTime() - FPDuration(1));
    ScenRealForce* bigGuns = world.AddUnit(heavyGuns);
    ScenRealForce* orphan = world.AddUnit(nullptr);
    const struct
    {
        const char* name;
        ScenRealForce* unit;
        std::int32_t postureClass;
    } cases[] = {{"on foot", infantry, 0},       {"on vehicles", lorried, 1},  {"quiet light guns", quietGuns, 0},
                 {"light guns firing", firingGuns, 2}, {"other guns", bigGuns, 2}, {"no establishment", orphan, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same deployment for all, so that the class follows from establishment, equipment and
        // firing alone.
        c.unit->SetDeployment(kScenDeploymentDeployed);
        EXPECT_EQ(c.unit->GetPostureClass(), c.postureClass);
        // Without a task the activity is 0.
        EXPECT_EQ(c.unit->GetActivityCode(), 0);
        // The posture code is three times the class plus the activity. With activity 0 the classes
        // 0, 1 and 2 give 0, 3 and 6.
        EXPECT_EQ(c.unit->GetPostureCode(), 3 * c.postureClass);
    }
    // The same battery had class 0 in the loop above, so the change of deployment alone moves it
    // to 2.
    quietGuns->SetDeployment(kScenDeploymentTakingCover);
    EXPECT_EQ(quietGuns->GetPostureClass(), 2) << "not deployed";
}

TEST_F(ScenSeniorityTest, RankNamesStayInsideTheServiceList)
{
    // The sample service lists six ranks, Private to Major.
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion());
    auto* commander = world.Add<ScenCommander>();
    EXPECT_EQ(commander->GetRankName(), "") << "no force";
    commander->SetForce(unit);
    // Ranks 0 to 5 pick a name directly and anything beyond takes the last one. Rank 12 is past
    // the end, and -1 counts as a huge unsigned number, so both give Major.
    const struct
    {
        std::int32_t rank;
        const char* name;
    } cases[] = {{0, "Private"}, {2, "Sergeant"}, {5, "Major"}, {12, "Major"}, {-1, "Major"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rank);
        commander->SetRank(c.rank);
        EXPECT_EQ(commander->GetRankName(), c.name);
    }
    // A unit without an establishment has no service to supply a list, so the name is empty
    // although the commander still holds a rank.
    ScenRealForce* orphan = world.AddUnit(nullptr);
    commander->SetForce(orphan);
    EXPECT_EQ(commander->GetRankName(), "") << "no service";
}

TEST_F(ScenSeniorityTest, HumanPlayerOfAUnitComesThroughItsCommand)
{
    ScenRealForce* unit = Unit(kEstabRoleLine, kEstabSizeCompany, 0, "company");
    EXPECT_EQ(unit->GetHumanPlayer(), nullptr);
    EXPECT_FALSE(unit->IsHumanControlled());
    auto* command = world.Add<ScenCommand>();
    auto* player = world.Add<ScenHumanPlayer>();
    player->SetCommand(command);
    // The unit knows its command and the player names the same command, which is how the unit
    // finds its player. Neither link is enough alone.
    unit->SetCommand(command);
    EXPECT_EQ(unit->GetHumanPlayer(), player);
    // Having a player does not yet make the unit human controlled: a new player still has staff
    // support, and the answer turns true once that is switched off.
    EXPECT_FALSE(unit->IsHumanControlled());
    player->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    EXPECT_TRUE(unit->IsHumanControlled());
}
} // namespace
