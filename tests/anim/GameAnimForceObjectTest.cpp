/*
 * Tests how an animated map object follows a model unit: its glide along a leg, its snapshot of
 * the unit's data, its drawing, and the filters and notifications that decide what is shown. Most
 * cases build a ForceTestWorld, add a unit, wrap it in a RecordingUnitObject and change the unit;
 * the object then picks the change up in Animate, in a direct call or through Notify. Changes
 * coming from another thread may be held back until the next Animate, so the order of model
 * change, request and tick matters throughout. One table-driven test covers the choice of icon
 * form and needs no world.
 */
#include "anim/GameAnimForceObject.h"

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "estab/EstabForce.h"
#include "estab/EstabSampleBuilder.h"
#include "estab/EstabWeapon.h"
#include "forcegroups/ScenForceGroup.h"
#include "intel/ScenIntelEnemyForce.h"

#include "anim/GameAnimManager.h"
#include "anim/Win32GameAnimForce.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/ThreadResource.h"
#include "events/ScenMoveEvent.h"
#include "forces/ForceTestWorld.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <thread>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Records the drawing calls and the origin shift in force while they ran.
class RecordingUnitObject final : public GameAnimForceObject
{
public:
    using GameAnimForceObject::GameAnimForceObject;
    // The unit keeps a pointer to its object, as GetAnimForce shows, and each test declares the
    // object after the world. The object therefore dies first and has to unhook itself, or the
    // unit would be left with a dangling pointer.
    ~RecordingUnitObject() override { DetachFromUnit(); }

    void DrawAtModelLocation(GameAnimRefreshContext& /*context*/, bool selected) override
    {
        calls.push_back(selected ? "location selected" : "location");
    }

    // Names of the drawing calls in the order they ran; a test clears the list before checking
    // that a later draw adds nothing.
    std::vector<std::string> calls;
    // Starts at -1 so that a symbol drawn with flags 0 can be told from a symbol never drawn.
    int lastFlags = -1;
    int shiftX = 0;
    int shiftY = 0;

protected:
    void DrawSymbol(GameAnimRefreshContext& context, int flags, int /*style*/, bool /*withName*/) override
    {
        calls.push_back("symbol");
        lastFlags = flags;
        // Reads the offset during the call, because DrawUnit puts the caller's offset back
        // afterwards and the shift could not be seen from outside.
        context.GetDrawOffset(shiftX, shiftY);
    }
    void DrawMarker(GameAnimRefreshContext& /*context*/) override { calls.push_back("marker"); }
};

// A painter on a small image behind the view's drawing context.
struct OffsetOnlyContext
{
    OffsetOnlyContext() : image(64, 64, QImage::Format_RGB32)
    {
        painter.begin(&image);
        // The painter must already be active on the image when the context is built around it. The
        // context gets the addresses of the painter and options members, so this struct has to
        // outlive any use of the context.
        context = std::make_unique<Win32GameAnimRefreshContext>(&painter, QPoint(0, 0), &options);
    }
    ~OffsetOnlyContext()
    {
        // The context holds a pointer to the painter, so it goes first; the painter is then ended
        // while the image it paints on still exists.
        context.reset();
        painter.end();
    }
    // Lets a test pass this struct straight to DrawUnit and Draw, which take the context by
    // reference.
    operator GameAnimRefreshContext&() { return *context; }
    void SetDrawOffset(int x, int y) { context->SetDrawOffset(x, y); }
    void GetDrawOffset(int& x, int& y) const { context->GetDrawOffset(x, y); }

    // Declared before the painter so that it is destroyed after it: a QPainter must not outlive
    // the device it is active on.
    QImage image;
    FPMapViewOptions options;
    QPainter painter;
    std::unique_ptr<Win32GameAnimRefreshContext> context;
};

// Ratios are fixed point with 4096 as 1.0. Halves round towards the larger value, not away from
// zero, and a ratio above 1.0 gives the end point. In the long leg 2000000 times 2048 is
// 4096000000, more than a signed 32-bit integer holds, so the product needs a wider type.
TEST(GameAnimForceObjectTest, InterpolationRoundsHalvesUpAndStopsAtTheLegEnd)
{
    struct Case
    {
        int32_t ratioRaw;
        FPPoint<int32_t> expected;
    };
    const FPPoint<int32_t> from(1000, 2000);
    const FPPoint<int32_t> to(1003, 1997);
    // At 2048 the ratio is one half: x moves by 3 / 2 = 1.5, which becomes 2 and gives 1002, while
    // y moves by -1.5, which becomes -1 and gives 1999. The last row asks for three times the leg
    // and still gets its end.
    const Case cases[] = {
        {0, {1000, 2000}},
        {2048, {1002, 1999}},  // 1.5 up to 2, -1.5 up to -1
        {4096, {1003, 1997}},
        {4096 * 3, {1003, 1997}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameAnimForceObject::Interpolate(from, to, CPodFloat::FromRaw(c.ratioRaw)), c.expected)
            << c.ratioRaw;
    // A leg across a large map does not overflow the product.
    EXPECT_EQ(GameAnimForceObject::Interpolate({0, 0}, {2000000, -2000000}, CPodFloat::FromRaw(2048)),
              FPPoint<int32_t>(1000000, -1000000));
}

TEST(GameAnimForceObjectTest, MovingUnitGlidesFromItsLocationToTheMoveDestinationTickByTick)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(10000, 5000));
    GameAnimManager manager;
    // A step of 1024 is a quarter of a leg per tick. The leg runs 400 across and 800 down, so the
    // first tick moves the unit by 100 and 200, to (10100, 5200).
    manager.SetStep(CPodFloat::FromRaw(1024));
    RecordingUnitObject object(unit, &manager, nullptr, {});
    EXPECT_EQ(unit->GetAnimForce(), &object);
    // State 2 is what a unit without a move event reports; RestartMotion turns it into 0 once
    // there is a move to follow.
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10000, 5000));

    auto* move = world.Add<ScenMoveEvent>();
    move->SetDestination(FPPoint<int32_t>(10400, 5800));
    unit->SetCurrentEvent(move);
    // Starting the leg leaves the unit where it is; only Animate advances the ratio.
    object.RestartMotion();
    EXPECT_EQ(object.GetMotionState(), 0);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10000, 5000));
    object.Animate();
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10100, 5200));
    object.Animate();
    object.Animate();
    object.Animate();
    // The fifth tick would bring the ratio to 1.25, so this also checks that the unit stops at the
    // destination and does not run past it.
    object.Animate();
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10400, 5800));
    unit->SetCurrentEvent(nullptr);
}

// The simulation thread restarts a unit's leg while the view holds the
// animation lock: it never waits for it, and the drawn leg changes only when
// the next tick's animation takes the change, under the lock.
TEST(GameAnimForceObjectTest, ALegRestartedWhileTheViewDrawsLandsAtTheNextTickUnderTheAnimationLock)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(1000, 1000));
    GameAnimManager manager;
    manager.SetStep(CPodFloat::FromRaw(2048));
    RecordingUnitObject object(unit, &manager, nullptr, {});
    auto* move = world.Add<ScenMoveEvent>();
    move->SetDestination(FPPoint<int32_t>(1000, 3000));
    unit->SetCurrentEvent(move);
    {
        // Held by this thread until the block ends, which stands in for the view drawing. The
        // block closes before Animate is called below.
        std::lock_guard<ThreadResource> drawing(manager.GetLock());
        std::thread simulation([&object] {
            object.SetMotionState(1);
            object.RestartMotion();
        });
        // Joining with the lock still held is the real check that the other thread does not wait:
        // if either call blocked on the lock, the test would hang here.
        simulation.join();
        EXPECT_EQ(object.GetMotionState(), 2) << "changed while the view held the lock";
        EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(1000, 1000));
    }
    // One tick both takes the waiting change and advances the leg. The step of 2048 is half, so y
    // goes from 1000 to 2000 at once. The state ends as 0, not 1, because the restart was
    // requested after SetMotionState.
    object.Animate();
    EXPECT_EQ(object.GetMotionState(), 0);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(1000, 2000));
    // With the lock free the change is made at once.
    unit->SetCurrentEvent(nullptr);
    std::thread simulation([&object] { object.RestartMotion(); });
    simulation.join();
    // No Animate ran since the restart, so the state and the ratio were changed by the call
    // itself; without a move event the unit is back at 2 with its ratio reset.
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetRatio(), CPodFloat());
}

// Asked from another thread, a snapshot is only marked: the next tick copies it.
TEST(GameAnimForceObjectTest, ASnapshotAskedForFromTheSimulationIsCopiedAtTheNextTick)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetName("Before");
    GameAnimManager manager;
    RecordingUnitObject object(unit, &manager, nullptr, {});
    object.Animate();
    ASSERT_EQ(object.GetData().GetShortName(), "Before");
    unit->SetName("After");
    // A plain tick does not re-read the name, so a model edit stays unseen until someone asks for
    // a snapshot.
    object.Animate();
    EXPECT_EQ(object.GetData().GetShortName(), "Before") << "copied without being asked";
    std::thread simulation([&object] { object.SyncFromModel(false); });
    simulation.join();
    // The lock is free here, yet the copy still waits for the tick. This differs from
    // RestartMotion, which takes effect at once when it can have the lock.
    EXPECT_EQ(object.GetData().GetShortName(), "Before");
    object.Animate();
    EXPECT_EQ(object.GetData().GetShortName(), "After");
}

// Takes one object through leaving the map, coming back and being destroyed. In both later steps
// the shown location must jump to the model's, with no glide from the old place.
TEST(GameAnimForceObjectTest, DestroyedUnitJumpsToItsLocationAndUnitOffTheMapIsReinitialisedOnReturn)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(0, 0));
    GameAnimManager manager;
    RecordingUnitObject object(unit, &manager, nullptr, {});

    unit->SetStatus(GameAnimForceData::kInactive);
    object.Animate();
    EXPECT_FALSE(object.IsVisible());
    EXPECT_EQ(object.GetMotionState(), GameAnimForceObject::kOffMap);
    // A restart while off the map leaves the object waiting for the return.
    object.RestartMotion();
    EXPECT_EQ(object.GetMotionState(), GameAnimForceObject::kOffMap);

    unit->SetLocation(FPPoint<int32_t>(700, 900));
    unit->SetStatus(GameAnimForceData::kOnMap);
    // The return is picked up by a refresh request followed by a tick. The unit then stands at
    // (700, 900) in state 2, not somewhere between there and its old (0, 0).
    object.RequestRefresh();
    object.Animate();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(700, 900));

    unit->SetLocation(FPPoint<int32_t>(800, 950));
    unit->SetStatus(GameAnimForceData::kDestroyed);
    // No refresh is requested this time: the tick itself notices the destroyed status and moves
    // the object to the model's location.
    object.Animate();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetData().GetStatus(), GameAnimForceObject::kShownDestroyed);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(800, 950));
    OffsetOnlyContext context;
    // The object still counts as visible, but DrawUnit reports that it drew nothing for a
    // destroyed unit.
    EXPECT_FALSE(object.DrawUnit(context, {}, 0));
}

TEST(GameAnimForceObjectTest, SymbolIsCentredByTheIconSizeAndSelectedUnitsAreLeftToTheSelections)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    // The manager may be null for an object that is only drawn or filtered.
    RecordingUnitObject object(unit, nullptr, nullptr, {});
    OffsetOnlyContext context;
    // A non-zero starting offset shows that the centring shift is added to the caller's offset and
    // does not replace it.
    context.SetDrawOffset(5, 7);

    GameAnimForceObject::ViewSettings settings;
    settings.iconSize = 0;
    EXPECT_TRUE(object.DrawUnit(context, settings, 0));
    // Icon size 0 shifts the symbol by 18 and 16, so the offset while drawing is (-13, -9). Size 1
    // shifts it by 12 both ways, giving (-7, -5).
    EXPECT_EQ(object.shiftX, 5 - 18);
    EXPECT_EQ(object.shiftY, 7 - 16);
    EXPECT_EQ(object.lastFlags, GameAnimForceObject::kFlagSymbol);
    settings.iconSize = 1;
    settings.symbolFlag = false;
    EXPECT_TRUE(object.DrawUnit(context, settings, 0));
    EXPECT_EQ(object.shiftX, 5 - 12);
    EXPECT_EQ(object.shiftY, 7 - 12);
    EXPECT_EQ(object.lastFlags, 0);
    int x = 0;
    int y = 0;
    // The offset must be back at (5, 7) after two draws; otherwise each unit drawn would push the
    // next one further off.
    context.GetDrawOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    // An own unit is never an old sighting: the pre-pass leaves it alone.
    EXPECT_FALSE(object.DrawUnit(context, settings, 1));

    object.SetSelected(true);
    // The earlier DrawUnit calls left entries in the list, so it is emptied before checking that
    // Draw records nothing for a selected unit.
    object.calls.clear();
    EXPECT_FALSE(object.Draw(context));
    EXPECT_TRUE(object.calls.empty());
}

}  // namespace

namespace {

// Size and zoom pick a form, then the two settings adjust it. Without autoscale a shrunken form
// goes back to its full-size counterpart; without extended, an extended form becomes the plain one
// of the same scale.
TEST(Win32GameAnimForceTest, IconFormFollowsSizeAndZoomThenTheViewsAutoscaleAndExtendedSettings)
{
    struct Case
    {
        int32_t size;
        int32_t zoom;
        bool autoscale;
        bool extended;
        int form;
    };
    // Size 5 at zoom 4 shows both settings at work: small extended with both on, small without
    // extended, large extended without autoscale. Size 3 at zoom 8 gives no icon under autoscale
    // but a normal one without it.
    const Case cases[] = {
        {0, 1, true, true, Win32GameAnimForce::kFormLargeExtended},
        {0, 1, true, false, Win32GameAnimForce::kFormNormal},
        {8, 2, true, true, Win32GameAnimForce::kFormSmall},
        {8, 2, false, true, Win32GameAnimForce::kFormNormal},
        {5, 4, true, true, Win32GameAnimForce::kFormSmallExtended},
        {5, 4, true, false, Win32GameAnimForce::kFormSmall},
        {5, 4, false, true, Win32GameAnimForce::kFormLargeExtended},
        {4, 6, true, true, Win32GameAnimForce::kFormTiny},
        {3, 8, true, true, Win32GameAnimForce::kFormNone},
        {3, 8, false, true, Win32GameAnimForce::kFormNormal},
        {6, 8, true, true, Win32GameAnimForce::kFormNormal},
        {9, 3, true, true, Win32GameAnimForce::kFormNormal},
        {2, -1, true, true, Win32GameAnimForce::kFormNormal},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Win32GameAnimForce::GetIconForm(c.size, c.zoom, c.autoscale, c.extended), c.form)
            << c.size << " " << c.zoom << " " << c.autoscale << c.extended;
}

}  // namespace

namespace {

// A unit of each kind the view's unit filter picks out, and the filters each
// one passes.
TEST(GameAnimForceObjectTest, UnitFilterPicksUnitsByEstablishmentAndWhatTheSnapshotHolds)
{
    ForceTestWorld world;
    EstabSampleBuilder& b = world.builder;
    // The builder hands back the same establishment on each call, so this setting reaches both
    // battery cases below, and the pointer comparisons in the loop can tell the cases apart.
    b.GetArtilleryBattery()->SetEngineerValue(1);
    struct Unit
    {
        const char* name;
        EstabForce* estab;
        std::vector<int32_t> passes;  // among filters 1 to 11 and 14
    };
    // One battery has its guns and bombards, the other has lost them; the
    // tank company logged an action within the hour, the battalion its last
    // one an hour ago. None carries a bridge.
    const Unit units[] = {
        {"headquarters", b.GetHeadquarters(), {1}},
        {"infantry battalion", b.GetInfantryBattalion(), {2}},
        {"tank company", b.GetTankCompany(), {2, 5, 14}},
        {"field battery with its guns", b.GetArtilleryBattery(), {3, 8, 9, 10}},
        {"field battery without guns", b.GetArtilleryBattery(), {3, 8, 10}},
        {"supply base", b.GetSupplyBase(), {3, 4}},
        {"no establishment", nullptr, {}},
    };
    for (const Unit& u : units) {
        SCOPED_TRACE(u.name);
        ScenRealForce* unit = world.AddUnit(u.estab, 100);
        unit->SetStatus(GameAnimForceData::kOnMap);
        // Filter 9 in the expected list doubles as the mark for the battery that gets guns, so the
        // table needs no extra column.
        const bool guns = std::find(u.passes.begin(), u.passes.end(), 9) != u.passes.end();
        if (guns) {
            CPodVector<ScenUnitEquipment> howitzers;
            howitzers.emplace_back(b.GetHowitzer(), 4);
            unit->SetEquipment(howitzers);
            // Equipment has to be set and recomputed before the object is built, because the
            // object's snapshot is read below without any tick in between.
            unit->RecomputeEquipment();
        }
        // The two actions sit on either side of the limit: 59 minutes old passes filter 14,
        // exactly 60 minutes old does not.
        if (u.estab == b.GetTankCompany())
            unit->GetActionHistory().RecordAction(FPDateTime(ForceTestWorld::kScenarioMinute - 59), 1);
        if (u.estab == b.GetInfantryBattalion())
            unit->GetActionHistory().RecordAction(FPDateTime(ForceTestWorld::kScenarioMinute - 60), 1);
        RecordingUnitObject object(unit, nullptr, nullptr, {});
        EXPECT_EQ(object.GetData().CanBombard(), guns);
        for (int32_t filter = -1; filter <= 15; ++filter) {
            // Filters 12 and 13 need a plan and have their own test; 6 and 7 depend on target
            // class and type and are checked after the loop.
            if (filter == 12 || filter == 13 || filter == 6 || filter == 7)
                continue;
            // Values outside 1 to 14 mean no filtering, so even the unit without an establishment
            // passes them.
            const bool always = filter <= 0 || filter == 15;
            const bool listed = std::find(u.passes.begin(), u.passes.end(), filter) != u.passes.end();
            EXPECT_EQ(object.PassesUnitFilter(filter, nullptr, true, false), always || listed) << "filter " << filter;
        }
    }
    // Soft and mechanised infantry read the establishment's target class and type.
    ScenRealForce* soft = world.AddUnit(b.GetInfantryBattalion(), 100);
    soft->SetStatus(GameAnimForceData::kOnMap);
    b.GetInfantryBattalion()->SetTargetClass(kEstabTargetSoft);
    RecordingUnitObject softObject(soft, nullptr, nullptr, {});
    EXPECT_TRUE(softObject.PassesUnitFilter(7, nullptr, true, false));
    EXPECT_FALSE(softObject.PassesUnitFilter(6, nullptr, true, false));
    // Changed after the object was built and with no tick since, so the filter must read the
    // establishment as it stands at the call, not a copied value.
    b.GetInfantryBattalion()->SetSubType(3);
    EXPECT_TRUE(softObject.PassesUnitFilter(6, nullptr, true, false));

    // Pictures and units off the map are never filtered out.
    ScenRealForce* destroyed = world.AddUnit(b.GetTankCompany(), 100);
    destroyed->SetStatus(GameAnimForceData::kDestroyed);
    RecordingUnitObject destroyedObject(destroyed, nullptr, nullptr, {});
    auto* picture = world.Add<ScenIntelEnemyForce>();
    picture->SetRealForce(destroyed);
    RecordingUnitObject pictureObject(picture, nullptr, nullptr, {});
    // The range includes 12 and 13 with a null plan, so these objects have to be let through
    // before the plan is looked at.
    for (int32_t filter = 1; filter <= 14; ++filter) {
        EXPECT_TRUE(destroyedObject.PassesUnitFilter(filter, nullptr, true, true)) << filter;
        EXPECT_TRUE(pictureObject.PassesUnitFilter(filter, nullptr, true, true)) << filter;
    }
}

// Filters 12 (no orders) and 13 (with orders) read the player's plan.
TEST(GameAnimForceObjectTest, OrderFiltersReadThePlayersPlan)
{
    ForceTestWorld world;
    const auto onMap = [&world] {
        ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 100);
        unit->SetStatus(GameAnimForceData::kOnMap);
        return unit;
    };
    ScenRealForce* ordered = onMap();
    ScenRealForce* done = onMap();
    ScenRealForce* holding = onMap();
    ScenRealForce* idle = onMap();
    // The scenario runs from 120 minutes before the current minute to 600 after it, so all the
    // task end times below, from -10 to +30, fall inside it.
    world.scenario->SetStartTime(FPDateTime(ForceTestWorld::kScenarioMinute - 120));
    world.scenario->SetEndTime(FPDateTime(ForceTestWorld::kScenarioMinute + 600));
    GamePlan plan;
    int32_t number = 0;
    // End times are minutes relative to the scenario's current minute. The plan takes ownership of
    // the task, while the unit stays with the world, which is declared earlier and so outlives the
    // plan.
    const auto addTask = [&plan, &number](ScenRealForce* unit, int32_t endMinute, int32_t type) {
        auto task = std::make_unique<GameTask>(&plan, ++number);
        task->GetForceGroup().SetRootForce(unit);
        task->SetEndTime(FPDateTime(ForceTestWorld::kScenarioMinute + endMinute), false);
        task->SetType(type, false);
        plan.AddTask(std::move(task));
    };
    addTask(ordered, 30, 3);
    addTask(done, -10, 3);    // has ended: no longer pending
    addTask(holding, 30, 12); // a hold is never pending
    // Two separate flags are needed because the filters are not opposites: a unit the plan does
    // not know passes neither.
    struct Case
    {
        const char* what;
        ScenRealForce* unit;
        bool noOrders;
        bool withOrders;
    } const cases[] = {
        {"pending order", ordered, false, true},
        {"order that has ended", done, true, false},
        {"hold", holding, true, false},
        {"no task, not among the plan's forces", idle, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingUnitObject object(c.unit, nullptr, nullptr, {});
        EXPECT_EQ(object.PassesUnitFilter(12, &plan, true, false), c.noOrders);
        EXPECT_EQ(object.PassesUnitFilter(13, &plan, true, false), c.withOrders);
        // Outside a game every unit counts as without orders; the editor has none.
        EXPECT_TRUE(object.PassesUnitFilter(12, &plan, false, false));
        // The unit with a pending order is refused here too, so outside a game the plan's tasks
        // have no say.
        EXPECT_FALSE(object.PassesUnitFilter(13, &plan, false, true));
    }
}

// What the model unit tells its object, delivered at once on this thread.
TEST(GameAnimForceObjectTest, TheUnitsNotificationsSetTheDisplayStatusAndRestartItsMotion)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(100, 100));
    GameAnimManager manager;
    RecordingUnitObject object(unit, &manager, nullptr, {});

    object.SetSelected(true);
    // Only the notification is sent; the model's status stays on the map. The display status
    // therefore comes from the code received, not from re-reading the unit.
    unit->Notify(GameAnimForceObject::kUnitDestroyedCode, unit);
    EXPECT_EQ(object.GetData().GetStatus(), GameAnimForceObject::kShownDestroyed);
    EXPECT_FALSE(object.IsSelected());
    // Placement brings the object back to the normal display status, but the selection dropped
    // above has to be made again by the test.
    unit->Notify(GameAnimForceObject::kReinforcementPlacedCode, unit);
    EXPECT_EQ(object.GetData().GetStatus(), GameAnimForceObject::kShown);
    object.SetSelected(true);
    unit->Notify(GameAnimForceObject::kUnitLeftPlayCode, unit);
    EXPECT_EQ(object.GetData().GetStatus(), GameAnimForceObject::kShownLeftPlay);
    EXPECT_FALSE(object.IsSelected());

    // A status change puts the unit where the model has it.
    // (In a game the unit's own events announce its status.)
    unit->SetLocation(FPPoint<int32_t>(2500, 3100));
    unit->SetStatus(GameAnimForceData::kInactive);
    // The object moves to (2500, 3100) even though the unit is now off the map, and it does so
    // without a tick because the notification arrives on this thread with the lock free.
    unit->Notify(GameAnimForceObject::kUnitStatusSetCode, unit);
    EXPECT_EQ(object.GetMotionState(), GameAnimForceObject::kOffMap);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(2500, 3100));
    unit->SetLocation(FPPoint<int32_t>(2600, 3000));
    unit->SetStatus(GameAnimForceData::kOnMap);
    // Back on the map, the unit is placed at the model's location in state 2, with no leg drawn
    // from the earlier position.
    unit->Notify(GameAnimForceObject::kUnitStatusSetCode, unit);
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(2600, 3000));

    // An edit re-reads the snapshot.
    unit->SetName("Renamed");
    unit->Notify(GameAnimForceObject::kUnitEditedCode, unit);
    EXPECT_EQ(object.GetData().GetShortName(), "Renamed");

    EXPECT_FALSE(object.IsFinished());
    // The notification only marks the object as finished; it does not delete it, so it can still
    // be asked afterwards and is destroyed with the other locals.
    unit->Notify(GameAnimForceObject::kUnitDeletingCode, unit);
    EXPECT_TRUE(object.IsFinished());
}

}  // namespace
