// A side's known enemies filed by place: a look reads the same pictures, in
// the same order, as a walk of the side's whole list would.

#include "intel/ScenKnownEnemyIndex.h"

#include "events/TaskEventTestWorld.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenForcePlacementLog.h"
#include "intel/ScenIntelEnemyForce.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace
{
constexpr std::int32_t kCell = ScenKnownEnemyIndex::kCellSize;

// The farthest a point may lie on either axis and still not be plainly
// farther than the distance.
std::int32_t Limit(std::int32_t distance)
{
    return distance + distance / 256 + 16;
}

class ScenKnownEnemyIndexTest : public ::testing::Test
{
protected:
    ScenKnownEnemyIndexTest()
    {
        for (ScenSide*& side : sides) {
            side = new ScenSide();
            world.fixture.database->AddObject(side);
            world.fixture.scenario->AddSide(side);
        }
    }

    // An enemy unit of the second side standing at actual (placed before it
    // comes on the map, so exactly there), and the first side's picture of
    // it believing it at believed; both without a footprint.
    ScenIntelEnemyForce* Enemy(FPPoint<std::int32_t> believed, FPPoint<std::int32_t> actual, bool onMap = true)
    {
        auto* real = new ScenRealForce();
        world.fixture.database->AddObject(real);
        real->SetSide(sides[1]);
        real->SetLocation(actual);
        real->SetFrontage(0);
        real->SetDepth(0);
        real->SetStatus(onMap ? kScenForceOnMap : kScenForceInactive);
        auto* picture = new ScenIntelEnemyForce();
        world.fixture.database->AddObject(picture);
        picture->SetRealForce(real);
        real->SetEnemyPicture(picture);
        picture->SetOwnerSide(sides[0]);
        picture->SetStatus(kScenForceOnMap);
        picture->SetLocation(believed);
        picture->SetFrontage(0);
        picture->SetDepth(0);
        sides[0]->GetKnownEnemies().emplace_back(picture);
        return picture;
    }

    // What the index hands over for a look from here.
    std::vector<ScenIntelEnemyForce*> Indexed(FPPoint<std::int32_t> here, std::int32_t radius,
                                              const std::vector<const ScenIntelEnemyForce*>& listed = {})
    {
        std::vector<CPtr<ScenIntelEnemyForce>> held;
        sides[0]->GetKnownEnemyIndex().CollectLookedAt(here, radius, listed, held);
        std::vector<ScenIntelEnemyForce*> out;
        for (const CPtr<ScenIntelEnemyForce>& picture : held)
            out.push_back(picture.Get());
        return out;
    }

    // What a walk of the side's whole list looks at.
    std::vector<ScenIntelEnemyForce*> Walked(FPPoint<std::int32_t> here, std::int32_t radius,
                                             const std::vector<const ScenIntelEnemyForce*>& listed = {})
    {
        std::vector<ScenIntelEnemyForce*> out;
        for (const CPodIDPtr<ScenIntelEnemyForce>& held : sides[0]->GetKnownEnemies())
            if (ScenKnownEnemyIndex::IsLookedAt(held.Get(), here, radius, listed))
                out.push_back(held.Get());
        return out;
    }

    // Every real unit works out how far it is seen, as the first looks do.
    void LearnVisibility()
    {
        for (const CPodIDPtr<ScenIntelEnemyForce>& held : sides[0]->GetKnownEnemies())
            if (ScenIntelEnemyForce* picture = held.Get(); picture != nullptr && picture->GetRealForce() != nullptr)
                picture->GetRealForce()->GetVisibilityRange();
    }

    TaskEventTestWorld world;
    ScenSide* sides[2] = {};
};

TEST_F(ScenKnownEnemyIndexTest, EnemiesAtTheEdgesOfEveryReachAreHandedOverAsTheWalkFindsThem)
{
    const FPPoint<std::int32_t> farAway{200000, 200000};
    // How far the fixture's units are seen, learnt from one of them.
    ScenIntelEnemyForce* probe = Enemy(farAway, farAway, true);
    const std::int32_t seen = probe->GetRealForce()->GetVisibilityRange();
    const std::int32_t believedEdge = Limit(ScenKnownEnemyIndex::kInSightDistance);
    const std::int32_t realEdge = Limit(std::max(ScenKnownEnemyIndex::kContactDistance, seen));
    // Looks from a cell corner, and from points whose reaches end exactly
    // on a cell border: the last metre within reach is the first of the
    // next cell on the right and the last of the previous cell below.
    const FPPoint<std::int32_t> heres[] = {
        {3 * kCell - 1, 2 * kCell - 1},
        {5 * kCell - believedEdge, 7 * kCell - 1 + believedEdge},
        {9 * kCell - realEdge, 12 * kCell - 1 + realEdge},
    };
    struct Case
    {
        FPPoint<std::int32_t> believed;
        FPPoint<std::int32_t> actual;
        bool onMap;
        bool lookedAt;
    };
    for (const FPPoint<std::int32_t>& here : heres) {
        const FPPoint<std::int32_t> away{here.x + 90000, here.y};
        const Case cases[] = {
            // Believed at the edge of the sight check, either side of it.
            {{here.x + believedEdge, here.y}, away, false, true},
            {{here.x + believedEdge + 1, here.y}, away, false, false},
            {{here.x, here.y - believedEdge}, away, false, true},
            {{here.x, here.y - believedEdge - 1}, away, false, false},
            {{here.x - believedEdge - 1, here.y + believedEdge}, away, false, false},
            // Believed far, really at the edge of sight or contact, either side.
            {away, {here.x + realEdge, here.y - realEdge}, true, true},
            {away, {here.x + realEdge + 1, here.y}, true, false},
            {away, {here.x, here.y - realEdge - 1}, true, false},
            {away, {here.x - realEdge, here.y + realEdge + 1}, true, false},
            // Really near but off the map: only the belief counts.
            {away, here, false, false},
        };
        std::vector<ScenIntelEnemyForce*> expected;
        for (const Case& c : cases) {
            ScenIntelEnemyForce* picture = Enemy(c.believed, c.actual, c.onMap);
            if (c.lookedAt)
                expected.push_back(picture);
        }
        LearnVisibility();
        // Only this look's own cases lie within its reach.
        EXPECT_EQ(expected, Walked(here, 0)) << here.x << "," << here.y;
        EXPECT_EQ(expected, Indexed(here, 0)) << here.x << "," << here.y;
        // Grown footprints widen every reach alike.
        EXPECT_EQ(Walked(here, 700), Indexed(here, 700));
    }
}

TEST_F(ScenKnownEnemyIndexTest, ListedPicturesAndPicturesWithoutARealUnitAreAlwaysHandedOver)
{
    const FPPoint<std::int32_t> here{1000, 1000};
    ScenIntelEnemyForce* far = Enemy({90000, 90000}, {90000, 90000}, true);
    ScenIntelEnemyForce* orphan = Enemy({-70000, 5000}, {-70000, 5000}, true);
    orphan->SetRealForce(nullptr);
    Enemy({60000, 1000}, {60000, 1000}, true);
    LearnVisibility();

    const std::vector<const ScenIntelEnemyForce*> listed{far};
    const std::vector<ScenIntelEnemyForce*> expected{far, orphan};
    EXPECT_EQ(expected, Indexed(here, 0, listed));
    EXPECT_EQ(Walked(here, 0, listed), Indexed(here, 0, listed));
    EXPECT_EQ(std::vector<ScenIntelEnemyForce*>{orphan}, Indexed(here, 0));
}

TEST_F(ScenKnownEnemyIndexTest, ARealUnitThatHasNotWorkedOutItsVisibilityIsReadSoTheLookWorksItOut)
{
    const FPPoint<std::int32_t> here{0, 0};
    ScenIntelEnemyForce* enemy = Enemy({50000, 0}, {8000, 0}, true);
    ASSERT_LT(enemy->GetRealForce()->GetVisibilityRangeIfKnown(), 0);

    const std::vector<ScenIntelEnemyForce*> indexed = Indexed(here, 0);
    // The index's test asked the unit, as the walk would have.
    EXPECT_GE(enemy->GetRealForce()->GetVisibilityRangeIfKnown(), 0);
    EXPECT_EQ(Walked(here, 0), indexed);
}

TEST_F(ScenKnownEnemyIndexTest, MovesFootprintsStatusAndRemovalsBetweenLooksAreFollowed)
{
    const FPPoint<std::int32_t> here{5 * kCell, 5 * kCell};
    ScenIntelEnemyForce* approaching = Enemy({here.x + 30000, here.y}, {here.x + 30000, here.y}, true);
    ScenIntelEnemyForce* believedNear = Enemy({here.x - 20000, here.y}, {here.x - 20000, here.y}, true);
    ScenIntelEnemyForce* wide = Enemy({here.x, here.y + 9000}, {here.x + 50000, here.y + 50000}, false);
    ScenIntelEnemyForce* arriving = Enemy({here.x + 80000, here.y}, {here.x + 1000, here.y + 1000}, false);
    ScenIntelEnemyForce* removed = Enemy({here.x + 100, here.y}, {here.x + 100, here.y}, true);
    LearnVisibility();
    ASSERT_EQ(std::vector<ScenIntelEnemyForce*>{removed}, Indexed(here, 0));

    // Moved off the map, so that the ground does not shift it.
    ScenRealForce* mover = approaching->GetRealForce();
    mover->SetStatus(kScenForceInactive);
    mover->SetLocation({here.x + 2000, here.y - 1000});
    mover->SetStatus(kScenForceOnMap);
    believedNear->SetLocation({here.x - 400, here.y});
    // A road column as long as the gap reaches its head to the look.
    wide->SetFormation(kScenFormationRoadColumn);
    wide->SetDepth(2 * 9000);
    arriving->GetRealForce()->SetStatus(kScenForceOnMap);
    sides[1]->RemoveForce(removed->GetRealForce());
    sides[0]->RemoveKnownEnemy(removed->GetRealForce());

    const std::vector<ScenIntelEnemyForce*> expected{approaching, believedNear, wide, arriving};
    EXPECT_EQ(expected, Walked(here, 0));
    EXPECT_EQ(expected, Indexed(here, 0));

    // And back out of reach.
    approaching->GetRealForce()->SetStatus(kScenForceInactive);
    believedNear->SetLocation({here.x - 20000, here.y});
    wide->SetDepth(0);
    EXPECT_EQ(std::vector<ScenIntelEnemyForce*>{arriving}, Indexed(here, 0));
}

TEST_F(ScenKnownEnemyIndexTest, ScatteredEnemiesMovingAcrossCellBordersMatchTheWalkAtEveryLook)
{
    // A fixed scatter over a few cells with coordinates on and beside the
    // borders (more pictures than a word of 64 marks); looks from points on
    // borders too. Nothing random is drawn.
    const std::int32_t offsets[] = {-kCell, -1, 0, 1, kCell / 2, kCell - 1, kCell, 3 * kCell + 7, 2 * kCell + 3};
    std::vector<ScenIntelEnemyForce*> enemies;
    std::int32_t n = 0;
    for (const std::int32_t dx : offsets)
        for (const std::int32_t dy : offsets) {
            const FPPoint<std::int32_t> believed{2 * kCell + dx * 3, 2 * kCell + dy * 2};
            const FPPoint<std::int32_t> actual{2 * kCell + dy * 4 - 3000, 2 * kCell - dx * 3};
            enemies.push_back(Enemy(believed, actual, n % 5 != 0));
            ++n;
        }
    LearnVisibility();
    const FPPoint<std::int32_t> looks[] = {{2 * kCell, 2 * kCell}, {kCell - 1, 4 * kCell}, {-kCell, 0},
                                           {6 * kCell + 13, kCell + 500}, {2 * kCell + 600, -9000}};
    for (std::int32_t round = 0; round < 4; ++round) {
        for (const FPPoint<std::int32_t>& here : looks)
            for (const std::int32_t radius : {0, 300})
                ASSERT_EQ(Walked(here, radius), Indexed(here, radius))
                    << "round " << round << " at " << here.x << "," << here.y;
        // Every third enemy steps across a border, every seventh picture
        // moves its belief.
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            if (i % 3 == 0) {
                const FPPoint<std::int32_t> at = enemies[i]->GetRealForce()->GetLocation();
                enemies[i]->GetRealForce()->SetLocation({at.x + kCell / 3, at.y - kCell / 5});
            }
            if (i % 7 == static_cast<std::size_t>(round))
                enemies[i]->SetLocation({enemies[i]->GetLocation().x - 700, enemies[i]->GetLocation().y + 1100});
        }
    }
}

// The nearest picture on the map not farther than maxRange, by a walk of
// the side's whole list in its order.
std::int32_t WalkedNearest(ScenSide& side, FPPoint<std::int32_t> point, std::int32_t maxRange)
{
    std::int32_t best = maxRange;
    for (const CPodIDPtr<ScenIntelEnemyForce>& held : side.GetKnownEnemies()) {
        const ScenIntelEnemyForce* picture = held.Get();
        if (picture == nullptr || !picture->IsOnMap() || picture->GetLocation().IsFartherThan(point, maxRange))
            continue;
        if (!picture->GetLocation().IsFartherThan(point, best))
            best = picture->GetLocation().DistanceTo(point);
    }
    return best;
}

TEST_F(ScenKnownEnemyIndexTest, NearestKnownEnemyAtTheEdgesOfTheRangeAndOfTheCells)
{
    // Looks from a cell corner: one metre either way crosses a border.
    const FPPoint<std::int32_t> here{3 * kCell, 2 * kCell};
    const FPPoint<std::int32_t> far{here.x + 90000, here.y};
    struct Case
    {
        FPPoint<std::int32_t> believed;
        std::int32_t maxRange;
        std::int32_t nearest;
    };
    const Case cases[] = {
        // A metre within maxRange along an axis, at it and beyond it.
        {{here.x + 2999, here.y}, 3000, 2999},
        {{here.x + 3000, here.y}, 3000, 3000},
        {{here.x + 3001, here.y}, 3000, 3000},
        {{here.x, here.y - 2499}, 2500, 2499},
        // Just within maxRange on a diagonal.
        {{here.x - 1800, here.y + 2399}, 3000, 2999},
        // One metre beyond the look's cell on either axis, and in it.
        {{here.x - 1, here.y - 1}, 100, 1},
        {{here.x + kCell, here.y}, kCell + 1, kCell},
        // The last metre of the farthest cell the range reaches.
        {{here.x - kCell - 1, here.y}, kCell + 2, kCell + 1},
        {{here.x, here.y + 2 * kCell - 1}, 2 * kCell, 2 * kCell - 1},
        // Several cells away within a wide range.
        {{here.x - 3 * kCell - 5, here.y + 2 * kCell}, 5 * kCell, 14772},
        // A range below zero finds nothing.
        {{here.x, here.y}, -1, -1},
        {{here.x, here.y}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.believed.x - here.x << "," << c.believed.y - here.y << " within "
                                        << c.maxRange);
        ScenIntelEnemyForce* picture = Enemy(c.believed, far, true);
        // Filed by place, not among the pictures read at every look.
        LearnVisibility();
        EXPECT_EQ(c.nearest, WalkedNearest(*sides[0], here, c.maxRange));
        EXPECT_EQ(c.nearest, sides[0]->GetDistanceToNearestKnownEnemy(here, c.maxRange));
        // Out of the way for the next case.
        picture->SetLocation({here.x + 200000, here.y});
    }
}

TEST_F(ScenKnownEnemyIndexTest, NearestKnownEnemyFollowsPicturesMovedOrChangedBetweenQuestions)
{
    const FPPoint<std::int32_t> here{kCell - 1, kCell};
    const FPPoint<std::int32_t> far{here.x + 90000, here.y};
    ScenIntelEnemyForce* moving = Enemy({here.x + 20000, here.y}, far, true);
    ScenIntelEnemyForce* orphan = Enemy({here.x + 30000, here.y}, far, true);
    ScenIntelEnemyForce* hidden = Enemy({here.x + 40000, here.y}, far, false);
    LearnVisibility();
    const std::int32_t range = 6000;
    const auto expectSame = [&](std::int32_t nearest) {
        EXPECT_EQ(nearest, WalkedNearest(*sides[0], here, range));
        EXPECT_EQ(nearest, sides[0]->GetDistanceToNearestKnownEnemy(here, range));
    };
    expectSame(range);

    // Believed across a cell border into reach.
    moving->SetLocation({here.x + 2, here.y + 5000});
    expectSame(5000);
    // A picture left without its real unit is still a known enemy where believed.
    orphan->SetRealForce(nullptr);
    orphan->SetLocation({here.x - 3000, here.y});
    expectSame(3000);
    // A picture off the map is passed over wherever it is believed, and
    // counts again once back on it.
    hidden->SetLocation({here.x, here.y + 1000});
    hidden->SetStatus(kScenForceInactive);
    expectSame(3000);
    hidden->SetStatus(kScenForceOnMap);
    expectSame(1000);
    // A picture whose real unit stands off the map still counts by its belief.
    hidden->GetRealForce()->SetStatus(kScenForceInactive);
    expectSame(1000);
    // Moved away again, each in turn.
    hidden->SetLocation({here.x, here.y + 9000});
    expectSame(3000);
    orphan->SetLocation({here.x - 6000, here.y - 1});
    expectSame(5000);
    moving->SetLocation({here.x + 6001, here.y});
    expectSame(range);
}

TEST_F(ScenKnownEnemyIndexTest, ALogThatDroppedUnreadChangesFilesEverythingAfresh)
{
    const FPPoint<std::int32_t> here{0, 0};
    ScenIntelEnemyForce* enemy = Enemy({30000, 0}, {30000, 0}, true);
    LearnVisibility();
    ASSERT_TRUE(Indexed(here, 0).empty());

    enemy->SetLocation({100, 0});
    // Enough other changes to drop the one above before it is read.
    ScenRealForce* bystander = enemy->GetRealForce();
    for (std::size_t i = 0; i <= ScenForcePlacementLog::kKeptChanges; ++i)
        ScenForcePlacementLog::NoteChanged(*bystander);
    EXPECT_EQ(std::vector<ScenIntelEnemyForce*>{enemy}, Indexed(here, 0));
}
} // namespace
