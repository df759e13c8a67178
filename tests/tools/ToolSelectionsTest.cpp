/*
 * Checks the one shared selection that GetToolSelections returns: which kinds can be held
 * together, what a new selection pushes out, and when observers hear of it. Selecting an object
 * also marks the object itself, so the tests compare that mark with the selection's own lists. A
 * change first asks the scheduler for a later step, and observers are told once NotifyIfChanged
 * runs. The fixture replaces the scheduler with a counter and attaches a recording observer, so
 * the two stages can be checked apart.
 */
#include <gtest/gtest.h>

#include "anim/GameAnimObject.h"
#include "anim/GameAnimWayPoint.h"
#include "foundation/FPObserver.h"
#include "tools/ToolSelections.h"

#include <memory>
#include <vector>

namespace selections_test
{
namespace K = ToolSelectionKind;

// Anything the map draws: enough to be selected.
class Thing final : public GameAnimObject
{
public:
    bool Draw(GameAnimRefreshContext&) override { return false; }
    void Animate() override {}
    void Reset() override {}
};

class Counter final : public FPObserver
{
public:
    void Update(std::int32_t code, void*) override { codes.push_back(code); }
    // Kept in order of arrival, so comparing with a one-element list checks both the code and that
    // it came just once.
    std::vector<std::int32_t> codes;
};

class ToolSelectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops whatever an earlier test left selected before the scheduler and the observer are
        // put in place.
        ReleaseToolSelections();
        ToolSelections::SetChangeScheduler([this] { ++m_scheduled; });
        GetToolSelections().Attach(&m_counter);
    }
    void TearDown() override
    {
        // The scheduler captures this fixture and the observer is one of its members, so both are
        // taken out before the fixture goes. The release comes while the selected members are
        // still alive.
        GetToolSelections().Detach(&m_counter);
        ToolSelections::SetChangeScheduler(nullptr);
        ReleaseToolSelections();
    }

    // Passing another kind gives the same object a different identity in the selection, which the
    // replacing and deselecting tests rely on.
    static ToolSelectedObject Unit(Thing& thing, std::int32_t kind = K::kForce) { return {&thing, kind}; }

    ToolSelections& S() { return GetToolSelections(); }

    Thing m_a, m_b, m_c;
    GameAnimWayPoint m_w1{nullptr}, m_w2{nullptr};
    Counter m_counter;
    // Counts requests for a later notification. The scheduler sends nothing itself, so each test
    // calls NotifyIfChanged where the idle step would.
    int m_scheduled = 0;
};

TEST_F(ToolSelectionsTest, UnitsOfOneKindAddUpAndAnotherKindReplacesThemAndTheWaypoints)
{
    S().Select(Unit(m_a));
    S().Select(Unit(m_b));
    S().Select(ToolSelectedWayPoint(&m_w1, K::kPlanWayPoint));
    ASSERT_EQ(S().GetSelectedForces().size(), 2u);
    EXPECT_TRUE(m_a.IsSelected() && m_b.IsSelected() && m_w1.IsSelected());

    // The held units are kForce and this one is kForceOther, so two units and a waypoint give way
    // to a single unit.
    S().Select(Unit(m_c, K::kForceOther));
    ASSERT_EQ(S().GetSelectedForces().size(), 1u);
    EXPECT_EQ(S().GetSelectedForces().front()->GetObject(), &m_c);
    EXPECT_TRUE(S().HasSelection(K::kForceOther));
    EXPECT_FALSE(S().HasSelection(K::kForce));
    EXPECT_FALSE(S().HasSelection(K::kWayPoints));
    // Every byte follows the selection.
    EXPECT_FALSE(m_a.IsSelected() || m_b.IsSelected() || m_w1.IsSelected());
    EXPECT_TRUE(m_c.IsSelected());
}

TEST_F(ToolSelectionsTest, AnObjectiveCrossingOrEntryPointDropsUnitsAndWaypointsButAUnitKeepsThem)
{
    struct Case
    {
        const char* what;
        ToolSelectedObject selected;
        // The kind that must be held once the row's object has been selected.
        std::int32_t heldKind;
    };
    // Declared outside the table because its row keeps a pointer to it.
    GameAnimWayPoint objective(nullptr);
    const std::vector<Case> cases = {
        {"objective waypoint", ToolSelectedWayPoint(&objective, K::kObjectiveWayPoint), K::kObjectiveWayPoint},
        {"crossing point", ToolSelectedCrossingPoint(41), K::kCrossingPoint},
        {"supply entry point", ToolSelectedSupplyEntryPoint(42), K::kSupplyEntryPoint},
    };
    for (const Case& c : cases) {
        S().ClearSelection(K::kAll);
        // Clearing the crossing point also releases an entry point, so no row starts with the
        // point an earlier row selected.
        S().ClearSelection(K::kCrossingPoint);
        S().Select(Unit(m_a));
        S().Select(ToolSelectedWayPoint(&m_w1, K::kPlanWayPoint));
        S().Select(c.selected);
        EXPECT_FALSE(S().HasSelection(K::kForces)) << c.what;
        EXPECT_FALSE(S().HasSelection(K::kPlanWayPoint)) << c.what;
        EXPECT_TRUE(S().HasSelection(c.heldKind)) << c.what;
        EXPECT_TRUE(c.selected.IsSelected()) << c.what;
    }
    // A unit leaves a crossing point and an entry point where they are.
    S().ClearSelection(K::kAll);
    S().Select(ToolSelectedSupplyEntryPoint(42));
    S().Select(Unit(m_a));
    EXPECT_EQ(S().GetSelectedSupplyEntryPoint(), 42);
    // A crossing point drops a lone entry point.
    S().ClearSelection(K::kForces);
    S().Select(ToolSelectedCrossingPoint(41));
    EXPECT_EQ(S().GetSelectedCrossingPoint(), 41);
    // 0 means that no entry point is selected; 42 was held until the crossing point came in.
    EXPECT_EQ(S().GetSelectedSupplyEntryPoint(), 0);
}

TEST_F(ToolSelectionsTest, ClearingByKind)
{
    // The side slot only holds the pointer; it is never followed here.
    S().Select(ToolSelectedSide(reinterpret_cast<ScenSide*>(&m_a)));
    S().Select(ToolSelectedSupplyEntryPoint(42));
    // A side is not cleared by its own kind: the call returns false and the side stays.
    EXPECT_FALSE(S().ClearSelection(K::kSide));
    EXPECT_TRUE(S().HasSelection(K::kSide));
    // Releasing the crossing point releases the entry point with it.
    EXPECT_TRUE(S().ClearSelection(K::kCrossingPoint));
    EXPECT_FALSE(S().HasSelection(K::kSupplyEntryPoint));
    // The result tells whether anything was released. The first call found the entry point, and
    // this one finds nothing left.
    EXPECT_FALSE(S().ClearSelection(K::kCrossingPoint));
    // A kind clears only when the held units are of that kind.
    S().Select(Unit(m_a));
    EXPECT_FALSE(S().ClearSelection(K::kForceOther));
    EXPECT_TRUE(S().ClearSelection(K::kForce));
    EXPECT_FALSE(m_a.IsSelected());
    // Kind 13 is asked as 14.
    for (std::int32_t kind : {K::kPlanWayPoint, K::kTaskWayPoint}) {
        S().ClearSelection(K::kWayPoints);
        S().Select(ToolSelectedWayPoint(&m_w1, kind));
        // The same waypoint is selected under each kind in turn, and 13 must give the same answer
        // as the plan kind both times.
        EXPECT_EQ(S().HasSelection(13), S().HasSelection(K::kPlanWayPoint)) << kind;
        EXPECT_EQ(S().HasSelection(K::kTaskWayPoints), kind == K::kTaskWayPoint) << kind;
    }
    // The waypoint of the last pass is still held, so kAny is true while 18 matches nothing.
    EXPECT_FALSE(S().HasSelection(18));
    EXPECT_TRUE(S().HasSelection(K::kAny));
}

TEST_F(ToolSelectionsTest, DeselectRemovesOnlyThatObjectAndAToggleFindsItSelected)
{
    S().Select(Unit(m_a));
    S().Select(Unit(m_b));
    EXPECT_FALSE(S().Deselect(Unit(m_c)));
    // An entry is matched by object and kind together, so m_a held as kForce is not found as
    // kForceOther.
    EXPECT_FALSE(S().Deselect(Unit(m_a, K::kForceOther)));
    EXPECT_TRUE(S().Deselect(Unit(m_a)));
    ASSERT_EQ(S().GetSelectedForces().size(), 1u);
    EXPECT_EQ(S().GetSelectedForces().front()->GetObject(), &m_b);
    EXPECT_FALSE(m_a.IsSelected());
    // Selecting what is selected changes nothing.
    S().NotifyIfChanged();
    m_counter.codes.clear();
    S().Select(Unit(m_b));
    // The notification above reset the changed state, so a true here could only come from
    // selecting m_b again.
    EXPECT_FALSE(S().IsChanged());
}

TEST_F(ToolSelectionsTest, AUnitWhoseObjectIsDestroyedLeavesTheSelectionAndOneNotificationFollows)
{
    auto doomed = std::make_unique<Thing>();
    S().Select(Unit(m_a));
    S().Select(Unit(*doomed));
    // Flushes the changes made so far. With one still pending, the destruction below would not ask
    // the scheduler again and the count would stay 0.
    S().NotifyIfChanged();
    m_counter.codes.clear();
    m_scheduled = 0;

    // No Deselect is called: the end of the object alone takes its entry out, leaving one of two.
    doomed.reset();
    ASSERT_EQ(S().GetSelectedForces().size(), 1u);
    EXPECT_EQ(S().GetSelectedForces().front()->GetObject(), &m_a);
    // Nothing is told until the idle step asks.
    EXPECT_TRUE(m_counter.codes.empty());
    EXPECT_EQ(m_scheduled, 1);
    S().NotifyIfChanged();
    EXPECT_EQ(m_counter.codes, std::vector<std::int32_t>{ToolSelections::kChangedCode});
}

TEST_F(ToolSelectionsTest, ChangesWithinOnePassGiveOneNotification)
{
    S().Select(Unit(m_a));
    S().Select(Unit(m_b));
    S().ClearSelection(K::kForces);
    // Three changes make one request, because only the first change since the last notification
    // asks for it.
    EXPECT_EQ(m_scheduled, 1);
    S().NotifyIfChanged();
    // The second call finds nothing changed and sends nothing.
    S().NotifyIfChanged();
    EXPECT_EQ(m_counter.codes, std::vector<std::int32_t>{ToolSelections::kChangedCode});
}

TEST_F(ToolSelectionsTest, ReleasingTheSelectionClearsTheBytesOfWhatItHeld)
{
    S().Select(Unit(m_a));
    S().Select(ToolSelectedWayPoint(&m_w2, K::kPlanWayPoint));
    // Detached while the selection it was attached to still exists.
    GetToolSelections().Detach(&m_counter);
    ReleaseToolSelections();
    EXPECT_FALSE(m_a.IsSelected());
    EXPECT_FALSE(m_w2.IsSelected());
    // Attached again so that TearDown has an observer to detach.
    GetToolSelections().Attach(&m_counter);
}
} // namespace selections_test
