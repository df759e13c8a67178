// The side's establishment pools: how they are filled from the side's own
// nations, how one establishment is drawn from them, and which establishment
// the side shows for its picture of an enemy unit.

#include "../forces/ForceTestWorld.h"

#include "estab/EstabNation.h"
#include "estab/EstabService.h"
#include "estab/EstabSide.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Sets the generator for a reproducible context and restores it afterwards.
class ScenSidePoolsSeed
{
public:
    // The member initialisers read the generator's state before the body overwrites it; reading it
    // in the body after SeedRandom would save the new seed instead.
    ScenSidePoolsSeed(int seed, bool seeded) : m_oldSeed(GetRandomSeed()), m_oldSeeded(IsRandomSeeded())
    {
        SeedRandom(seed);
        SetRandomSeeded(seeded);
    }
    // Guards nest: a later one restores the state its predecessor had set, as destruction runs in
    // reverse order.
    ~ScenSidePoolsSeed()
    {
        SeedRandom(m_oldSeed);
        SetRandomSeeded(m_oldSeeded);
    }
    // A copy would restore the old state a second time, at whatever moment it was destroyed.
    ScenSidePoolsSeed(const ScenSidePoolsSeed&) = delete;
    ScenSidePoolsSeed& operator=(const ScenSidePoolsSeed&) = delete;

private:
    int m_oldSeed;
    bool m_oldSeeded;
};

// The tests do not depend on this value, only on the expected and the actual draw both starting
// from it.
constexpr int kScenSidePoolsTestSeed = 4711;

// Builds two nations on the side's own establishment side, Estmark and Nordland, and Ostia on an
// opposing one. The establishments spread over arms, sizes and nations so that each filter of the
// pools has something to take and something to leave out. The pools start empty: a test that needs
// them filled calls SortEstablishmentForces itself.
class ScenSidePoolsTest : public ::testing::Test
{
public:
    ScenSidePoolsTest()
    {
        EstabSampleBuilder& builder = world.builder;
        // Has to be set before the first AddEstab, which compares the nation it is given with this
        // one.
        estmark = builder.GetNation();
        nordland = AddNation("Nordland", builder.GetSide());
        auto* axis = new EstabSide();
        world.estabDatabase.AddObject(axis);
        axis->SetName("Axis");
        ostia = AddNation("Ostia", axis);

        // The sample gives Estmark an infantry battalion, a tank company and
        // a field battery.
        riflesA = AddEstab("Rifle Company A", kEstabArmInfantry, kEstabSizeCompany, estmark);
        riflesB = AddEstab("Rifle Company B", kEstabArmInfantry, kEstabSizeCompany, estmark);
        riflesN = AddEstab("Rifle Company N", kEstabArmInfantry, kEstabSizeCompany, nordland);
        supply = AddEstab("Supply Column", kEstabArmLogistics, kEstabSizeCompany, estmark);
        armourB = AddEstab("Armour Company B", kEstabArmArmour, kEstabSizeCompany, estmark);
        // The only establishment of the opposing side; it must never turn up in a sorted pool.
        panzers = AddEstab("Panzer Company", kEstabArmArmour, kEstabSizeCompany, ostia);
        // The two marked records differ in arm and size, yet both belong in the pool for marked
        // establishments and not in those of their arms.
        recceBattalion = AddEstab("Recce Battalion", kEstabArmArmour, kEstabSizeBattalion, estmark, true);
        recceCompany = AddEstab("Recce Company", kEstabArmInfantry, kEstabSizeCompany, estmark, true);

        side = world.Add<ScenSide>();
        side->SetEstabSide(builder.GetSide());
    }

    // Gives the nation one service of its own and records it in services, where AddEstab finds it.
    // An establishment is tied to a nation only through its service.
    EstabNation* AddNation(const char* name, EstabSide* estabSide)
    {
        auto* nation = new EstabNation();
        world.estabDatabase.AddObject(nation);
        nation->SetName(name);
        estabSide->AddNation(nation);
        auto* service = new EstabService();
        world.estabDatabase.AddObject(service);
        service->SetName(std::string(name) + " Army");
        nation->AddService(service);
        services.push_back(service);
        return nation;
    }

    EstabForce* AddEstab(const char* name, std::int32_t arm, std::int32_t size, EstabNation* nation,
                         bool marked = false)
    {
        EstabForce* estab = world.builder.AddForce(name, arm, arm * 100, size, kEstabRoleLine, 1, 0, 100,
                                                   kEstabMoveFoot, CPodFloat(5), CPodFloat(4));
        // Records for Estmark keep the service the builder gave them; for another nation the
        // service is replaced by the one AddNation made.
        if (nation != estmark)
            for (EstabService* service : services)
                if (service->GetNation() == nation)
                    estab->SetService(service);
        estab->SetPoolFlag(marked);
        return estab;
    }

    // Keeps the pool's order, which the tests compare too. An entry that points to no record
    // appears as a placeholder text instead of being skipped, so it cannot go unnoticed.
    std::vector<std::string> PoolNames(int pool)
    {
        std::vector<std::string> names;
        for (const CPodIDPtr<EstabForce>& entry : side->GetEstabPool(pool))
            names.emplace_back(entry.Get() != nullptr ? entry.Get()->GetName() : "(unresolved)");
        return names;
    }

    // A picture of a unit of the establishment (none: a picture of no unit).
    ScenIntelEnemyForce* AddPicture(EstabForce* estab, CPodFloat quality, std::int32_t personnel = 100)
    {
        auto* picture = world.Add<ScenIntelEnemyForce>();
        // Without an establishment no unit is created and the personnel figure is unused.
        if (estab != nullptr)
            picture->SetRealForce(world.AddUnit(estab, personnel));
        picture->SetQuality(quality);
        return picture;
    }

    ForceTestWorld world;
    std::vector<EstabService*> services;
    EstabNation* estmark = nullptr;
    EstabNation* nordland = nullptr;
    EstabNation* ostia = nullptr;
    EstabForce* riflesA = nullptr;
    EstabForce* riflesB = nullptr;
    EstabForce* riflesN = nullptr;
    EstabForce* supply = nullptr;
    EstabForce* armourB = nullptr;
    EstabForce* panzers = nullptr;
    EstabForce* recceBattalion = nullptr;
    EstabForce* recceCompany = nullptr;
    ScenSide* side = nullptr;
};

TEST_F(ScenSidePoolsTest, SortingFillsThePoolsFromTheSidesOwnNationsByArm)
{
    // A leftover of the wrong nation and arm. Sorting has to clear the pools first, or this entry
    // would still stand beside the supply column.
    side->GetEstabPool(3).emplace_back(panzers);
    const std::int32_t before = side->GetModificationCount();
    side->SortEstablishmentForces();
    EXPECT_EQ(side->GetModificationCount(), before + 1);
    // The pools run artillery, armour, infantry, logistics, then marked establishments of whatever
    // arm. Within a pool the sample's own records precede those the fixture added.
    EXPECT_EQ(PoolNames(0), (std::vector<std::string>{"Field Battery"}));
    EXPECT_EQ(PoolNames(1), (std::vector<std::string>{"Tank Company", "Armour Company B"}));
    EXPECT_EQ(PoolNames(2), (std::vector<std::string>{"Infantry Battalion", "Rifle Company A", "Rifle Company B",
                                                      "Rifle Company N"}));
    EXPECT_EQ(PoolNames(3), (std::vector<std::string>{"Supply Column"}));
    EXPECT_EQ(PoolNames(4), (std::vector<std::string>{"Recce Battalion", "Recce Company"}));
}

TEST_F(ScenSidePoolsTest, ASideWithoutAnEstablishmentSideHasEmptyPools)
{
    // Fills the pools first, so that the second sort has entries to remove; otherwise empty pools
    // would prove nothing.
    side->SortEstablishmentForces();
    side->SetEstabSide(nullptr);
    side->SortEstablishmentForces();
    for (int pool = 0; pool < ScenSide::kEstabPoolCount; ++pool)
        EXPECT_TRUE(side->GetEstabPool(pool).empty()) << pool;
}

// Each choice in a seeded context: the candidates it gathers, in pool order,
// one of which a single draw picks; no candidates, no draw.
TEST_F(ScenSidePoolsTest, ChoosingGathersTheNearestSizeAndDrawsOnce)
{
    side->SortEstablishmentForces();
    struct Case
    {
        const char* name;
        int pool;
        const EstabNation* nation;
        std::int32_t size;
        // In pool order, since the drawn index picks from this list exactly as it does from the
        // gathered one.
        std::vector<const EstabForce*> candidates;
    };
    // When the wanted size is lacking, the search moves to the next larger one present: a section
    // asked of Estmark yields its companies, not its battalion. It does not go downward, so a
    // battalion asked of the armour pool, which has companies only, yields null. Pools out of
    // range and a negative size also yield null.
    const std::vector<Case> cases = {
        {"companies of any nation", 2, nullptr, kEstabSizeCompany, {riflesA, riflesB, riflesN}},
        {"companies of one nation", 2, estmark, kEstabSizeCompany, {riflesA, riflesB}},
        {"the other nation", 2, nordland, kEstabSizeCompany, {riflesN}},
        {"no sections, so companies", 2, estmark, kEstabSizeSection, {riflesA, riflesB}},
        {"no companies of the nation, so a battalion", 2, nordland, kEstabSizeSection, {riflesN}},
        {"battalion", 2, estmark, kEstabSizeBattalion, {world.builder.GetInfantryBattalion()}},
        {"nothing that large", 2, nullptr, kEstabSizeBrigade, {}},
        {"a smaller class is never taken", 1, nullptr, kEstabSizeBattalion, {}},
        {"marked", 4, estmark, kEstabSizeBattalion, {recceBattalion}},
        {"a nation of the enemy", 1, ostia, kEstabSizeCompany, {}},
        {"pool out of range", ScenSide::kEstabPoolCount, nullptr, kEstabSizeCompany, {}},
        {"negative pool", -1, nullptr, kEstabSizeCompany, {}},
        {"negative size", 2, nullptr, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EstabForce* expected = nullptr;
        // Repeats the draw the side should make. RandomUpTo includes its limit, hence the size
        // less one: three candidates give an index from 0 to 2. The block ends the guard, so the
        // call under test starts from the same seed and not from one already advanced.
        if (!c.candidates.empty()) {
            ScenSidePoolsSeed seed(kScenSidePoolsTestSeed, true);
            expected = c.candidates[static_cast<std::size_t>(RandomUpTo(static_cast<int>(c.candidates.size()) - 1))];
        }
        ScenSidePoolsSeed seed(kScenSidePoolsTestSeed, true);
        // Read after the expected draw, so that only the draw made inside the call is counted.
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(side->ChooseEstablishment(c.pool, c.nation, c.size), expected);
        // The count matters as well as the result: an extra or missing draw would shift every
        // later random choice in a seeded run.
        EXPECT_EQ(GetRandomDrawCount() - draws, c.candidates.empty() ? 0U : 1U);
    }
}

TEST_F(ScenSidePoolsTest, AllCompaniesAreDrawnOverManySeeds)
{
    side->SortEstablishmentForces();
    std::vector<const EstabForce*> seen;
    for (int seed = 1; seed <= 64; ++seed) {
        // Multiplying spreads the starting seeds apart instead of using consecutive ones.
        ScenSidePoolsSeed seeding(seed * 7919, true);
        const EstabForce* chosen = side->ChooseDefaultEstablishment();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetSize(), kEstabSizeCompany);
        if (std::find(seen.begin(), seen.end(), chosen) == seen.end())
            seen.push_back(chosen);
    }
    // As many as the infantry pool has companies: A, B and N. The battalion there is ruled out by
    // the size check above.
    EXPECT_EQ(seen.size(), 3U);
}

// While a document loads nothing has seeded the generator: the choice starts
// from a fixed seed and the generator is left as it was, so loading twice
// chooses the same.
TEST_F(ScenSidePoolsTest, AChoiceOutsideASeededContextRepeatsAndLeavesTheGeneratorAlone)
{
    side->SortEstablishmentForces();
    for (const int startSeed : {0, 12345}) {
        SCOPED_TRACE(startSeed);
        // Sets a seed but marks the generator as unseeded, which is the state that makes the side
        // use its own fixed seed.
        ScenSidePoolsSeed seed(startSeed, false);
        const EstabForce* first = side->ChooseEstablishment(2, nullptr, kEstabSizeCompany);
        EXPECT_FALSE(IsRandomSeeded());
        EXPECT_EQ(GetRandomSeed(), startSeed);
        const EstabForce* second = side->ChooseEstablishment(2, nullptr, kEstabSizeCompany);
        EXPECT_EQ(first, second);
        // The second choice leaves the seed in place too; had either call moved it, the two
        // results could differ.
        EXPECT_EQ(GetRandomSeed(), startSeed);
    }
    // Seed 0 would draw index 0 for ever; the fixed seed gives the draw of 131313.
    ScenSidePoolsSeed fixed(131313, true);
    const EstabForce* expected =
        std::vector<const EstabForce*>{riflesA, riflesB, riflesN}[static_cast<std::size_t>(RandomUpTo(2))];
    // Replaces the state set by the guard above, and so must come after the expected draw. From
    // here the side sees an unseeded generator at 0 and has to arrive at the same index by itself.
    ScenSidePoolsSeed unseeded(0, false);
    EXPECT_EQ(side->ChooseEstablishment(2, nullptr, kEstabSizeCompany), expected);
}

TEST_F(ScenSidePoolsTest, TheShownEstablishmentFollowsHowWellTheUnitIsKnown)
{
    side->SortEstablishmentForces();
    EstabForce* tanks = world.builder.GetTankCompany();
    EstabForce* battalion = world.builder.GetInfantryBattalion();
    struct Case
    {
        const char* name;
        EstabForce* estab; // of the real unit; null: a picture of no unit
        double quality;
        // Strength of the real unit. It decides the size shown for a marked unit known only by
        // arm.
        std::int32_t personnel;
        bool identified;
        const EstabNation* nation; // passed to the guess
        std::vector<const EstabForce*> candidates; // empty: no draw
        // Stays null in the rows that draw, where the expected value is worked out from the
        // candidates instead.
        const EstabForce* withoutDraw;              // the result when nothing is drawn
    };
    // An identified unit, or one known at 0.8, shows its true establishment. At 0.5 or 0.4 the
    // tank company gives way to a draw from its arm and nation, and at 0.39 even the arm is lost
    // and infantry is shown. A marked unit is never shown as itself: well known it appears as the
    // marked battalion, known by arm as infantry, a battalion at 200 men and companies at 199.
    // Ostia has no entries in the pools, so the panzers fall back to rifle companies of any
    // nation.
    const std::vector<Case> cases = {
        {"identified", tanks, 0.1, 100, true, nullptr, {}, tanks},
        {"well known", tanks, 0.8, 100, false, nullptr, {}, tanks},
        {"known by arm", tanks, 0.5, 100, false, nullptr, {tanks, armourB}, nullptr},
        {"known by arm: artillery", world.builder.GetArtilleryBattery(), 0.4, 100, false, nullptr,
         {world.builder.GetArtilleryBattery()}, nullptr},
        {"known by arm: logistics", supply, 0.5, 100, false, nullptr, {supply}, nullptr},
        {"known by arm: battalion", battalion, 0.5, 100, false, nullptr, {battalion}, nullptr},
        {"marked, well known", recceCompany, 0.9, 100, false, nullptr, {recceBattalion}, nullptr},
        {"marked, known by arm, strong", recceCompany, 0.5, 200, false, nullptr, {battalion}, nullptr},
        {"marked, known by arm, weak", recceCompany, 0.5, 199, false, nullptr, {riflesA, riflesB}, nullptr},
        {"little known", tanks, 0.39, 100, false, nullptr, {riflesA, riflesB}, nullptr},
        {"an enemy nation the pools lack", panzers, 0.5, 100, false, nullptr, {riflesA, riflesB, riflesN}, nullptr},
        {"no unit, a nation given", nullptr, 0.5, 100, false, nordland, {riflesN}, nullptr},
        {"no unit, no nation", nullptr, 0.5, 100, false, nullptr, {riflesA, riflesB, riflesN}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenIntelEnemyForce* picture = AddPicture(c.estab, CPodFloat(c.quality), c.personnel);
        // Overrides quality: the identified row has only 0.1, which would otherwise count as
        // little known.
        if (c.identified)
            picture->SetIdentified(true);
        const EstabForce* expected = c.withoutDraw;
        if (!c.candidates.empty()) {
            ScenSidePoolsSeed seed(kScenSidePoolsTestSeed, true);
            expected = c.candidates[static_cast<std::size_t>(RandomUpTo(static_cast<int>(c.candidates.size()) - 1))];
        }
        ScenSidePoolsSeed seed(kScenSidePoolsTestSeed, true);
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(side->GuessEnemyEstablishment(picture, c.nation), expected);
        // Showing the true establishment costs no draw, while a list with a single candidate still
        // costs one.
        EXPECT_EQ(GetRandomDrawCount() - draws, c.candidates.empty() ? 0U : 1U);
    }
}

// The pools are never sorted here, so there is nothing to draw from at any quality.
TEST_F(ScenSidePoolsTest, EmptyPoolsShowTheTrueEstablishment)
{
    ScenSidePoolsSeed seed(kScenSidePoolsTestSeed, true);
    EstabForce* tanks = world.builder.GetTankCompany();
    // One value for each level of knowledge: little known, known by arm and well known.
    for (const double quality : {0.0, 0.5, 0.9})
        EXPECT_EQ(side->GuessEnemyEstablishment(AddPicture(tanks, CPodFloat(quality)), nullptr), tanks) << quality;
    // With no real unit there is no true establishment to fall back on, and naming a nation does
    // not help while the pools are empty.
    EXPECT_EQ(side->GuessEnemyEstablishment(AddPicture(nullptr, CPodFloat(0.5)), estmark), nullptr);
    EXPECT_EQ(side->GuessEnemyEstablishment(nullptr, nullptr), nullptr);
}
} // namespace
