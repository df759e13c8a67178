#include "anim/GameAnimForceObject.h"

#include "anim/GameAnimManager.h"
#include "anim/Win32GameAnimForce.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "foundation/FPMapViewOptions.h"
#include "events/ScenMoveEvent.h"
#include "forces/ForceTestWorld.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <memory>
#include <string>
#include <vector>

namespace {

// Records the drawing calls and the origin shift in force while they ran.
class RecordingUnitObject final : public GameAnimForceObject
{
public:
    using GameAnimForceObject::GameAnimForceObject;
    ~RecordingUnitObject() override { DetachFromUnit(); }

    std::vector<std::string> calls;
    int lastFlags = -1;
    int shiftX = 0;
    int shiftY = 0;

protected:
    void DrawSymbol(GameAnimRefreshContext& context, int flags, int /*style*/, bool /*withName*/) override
    {
        calls.push_back("symbol");
        lastFlags = flags;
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
        context = std::make_unique<Win32GameAnimRefreshContext>(&painter, QPoint(0, 0), &options);
    }
    ~OffsetOnlyContext()
    {
        context.reset();
        painter.end();
    }
    operator GameAnimRefreshContext&() { return *context; }
    void SetDrawOffset(int x, int y) { context->SetDrawOffset(x, y); }
    void GetDrawOffset(int& x, int& y) const { context->GetDrawOffset(x, y); }

    QImage image;
    FPMapViewOptions options;
    QPainter painter;
    std::unique_ptr<Win32GameAnimRefreshContext> context;
};

TEST(GameAnimForceObjectTest, InterpolationRoundsHalvesUpAndStopsAtTheLegEnd)
{
    struct Case
    {
        int32_t ratioRaw;
        FPPoint<int32_t> expected;
    };
    const FPPoint<int32_t> from(1000, 2000);
    const FPPoint<int32_t> to(1003, 1997);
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
    manager.SetStep(CPodFloat::FromRaw(1024));
    RecordingUnitObject object(unit, &manager, nullptr, nullptr);
    EXPECT_EQ(unit->GetAnimForce(), &object);
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10000, 5000));

    auto* move = world.Add<ScenMoveEvent>();
    move->SetDestination(FPPoint<int32_t>(10400, 5800));
    unit->SetCurrentEvent(move);
    object.RestartMotion();
    EXPECT_EQ(object.GetMotionState(), 0);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10000, 5000));
    object.Animate();
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10100, 5200));
    object.Animate();
    object.Animate();
    object.Animate();
    object.Animate();
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(10400, 5800));
    unit->SetCurrentEvent(nullptr);
}

TEST(GameAnimForceObjectTest, DestroyedUnitJumpsToItsLocationAndUnitOffTheMapIsReinitialisedOnReturn)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    unit->SetLocation(FPPoint<int32_t>(0, 0));
    GameAnimManager manager;
    RecordingUnitObject object(unit, &manager, nullptr, nullptr);

    unit->SetStatus(GameAnimForceData::kInactive);
    object.Animate();
    EXPECT_FALSE(object.IsVisible());
    EXPECT_EQ(object.GetMotionState(), GameAnimForceObject::kOffMap);
    // A restart while off the map leaves the object waiting for the return.
    object.RestartMotion();
    EXPECT_EQ(object.GetMotionState(), GameAnimForceObject::kOffMap);

    unit->SetLocation(FPPoint<int32_t>(700, 900));
    unit->SetStatus(GameAnimForceData::kOnMap);
    object.RequestRefresh();
    object.Animate();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetMotionState(), 2);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(700, 900));

    unit->SetLocation(FPPoint<int32_t>(800, 950));
    unit->SetStatus(GameAnimForceData::kDestroyed);
    object.Animate();
    EXPECT_TRUE(object.IsVisible());
    EXPECT_EQ(object.GetData().GetStatus(), GameAnimForceObject::kShownDestroyed);
    EXPECT_EQ(object.GetDisplayLocation(), FPPoint<int32_t>(800, 950));
    OffsetOnlyContext context;
    EXPECT_FALSE(object.DrawUnit(context, {}, 0));
}

TEST(GameAnimForceObjectTest, SymbolIsCentredByTheIconSizeAndSelectedUnitsAreLeftToTheSelections)
{
    ForceTestWorld world;
    ScenRealForce* unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    unit->SetStatus(GameAnimForceData::kOnMap);
    RecordingUnitObject object(unit, nullptr, nullptr, nullptr);
    OffsetOnlyContext context;
    context.SetDrawOffset(5, 7);

    GameAnimForceObject::ViewSettings settings;
    settings.iconSize = 0;
    EXPECT_TRUE(object.DrawUnit(context, settings, 0));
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
    context.GetDrawOffset(x, y);
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    // An own unit is never an old sighting: the pre-pass leaves it alone.
    EXPECT_FALSE(object.DrawUnit(context, settings, 1));

    object.SetSelected(true);
    object.calls.clear();
    EXPECT_FALSE(object.Draw(context));
    EXPECT_TRUE(object.calls.empty());
}

}  // namespace

namespace {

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
