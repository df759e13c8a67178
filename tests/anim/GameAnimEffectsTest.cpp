// What fire and bombardment show on the map: tracers that run from the firer
// to the target in eight ticks, bombardments that scatter explosions around
// the point for one explosion's length, and the path from the simulation
// thread's copies to the manager's objects. The last test draws them over
// the game view into a picture in the build folder.

#include "anim/GameAnimBombardment.h"
#include "anim/GameAnimEffects.h"
#include "anim/GameAnimExplosion.h"
#include "anim/GameAnimFiring.h"
#include "anim/GameAnimForceObject.h"
#include "anim/Win32GameAnimForce.h"
#include "forces/ForceTestWorld.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/Win32GameView.h"
#include "foundation/FPAnimation.h"
#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using Point = FPPoint<int32_t>;

// A context that keeps the lines and filled circles drawn through it.
class EffectContext final : public GameAnimRefreshContext {
public:
    struct Line {
        Point from;
        Point to;
        FPColor colour;
        int width;
    };
    explicit EffectContext(FPMapViewOptions* options = nullptr) : GameAnimRefreshContext(options) {}
    void SetDrawOffset(int, int) override {}
    void GetDrawOffset(int& x, int& y) const override { x = 0, y = 0; }
    void DrawRouteWhite(const GameAnimRoutePoints&) override {}
    void DrawRouteYellow(const GameAnimRoutePoints&) override {}
    void DrawRouteGreyOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteOliveOnBlue(const GameAnimRoutePoints&) override {}
    void DrawRouteGrey(const GameAnimRoutePoints&) override {}
    void DrawRouteOlive(const GameAnimRoutePoints&) override {}
    void DrawRouteInColour(const GameAnimRoutePoints&, FPColor) override {}
    void DrawWaypointMarker(const GameAnimWayPointData&) override {}
    void DrawFootprintCircle(const GameAnimWayPointData&, const GameAnimTaskData&) override {}
    void DrawObjectiveCircle(const GameAnimWayPointData&) override {}
    void DrawWaypointMarkerSelected(const GameAnimWayPointData&) override {}
    void DrawWaypointOutline(const GameAnimWayPointData&) override {}
    void DrawTaskOutlineAt(const Point&) override {}
    void DrawLine(const Point& from, const Point& to, const FPColor& colour, int width) override
    {
        lines.push_back({from, to, colour, width});
    }
    void DrawCircle(const Point&, uint32_t, const FPColor&, int) override {}
    void DrawLines(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawFilledCircleInPixels(const Point&, const FPColor&, const FPColor&, int radius, int) override
    {
        radii.push_back(radius);
    }
    void DrawArc(const GameAnimPackedPoints&, const FPColor&, int) override {}
    void DrawEllipse(const GameAnimEllipseRecord&) override {}

    std::vector<Line> lines;
    std::vector<int> radii;
};

// The manager's objects of one kind, in its order.
template <class Object>
std::vector<Object*> Collect(GameAnimManager& manager)
{
    struct Collector final : GameAnimObjectVisitor {
        std::vector<Object*> found;
        bool Visit(GameAnimObject& object) override
        {
            if (auto* typed = dynamic_cast<Object*>(&object))
                found.push_back(typed);
            return false;
        }
    } collector;
    manager.Visit(collector, false);
    return collector.found;
}

TEST(GameAnimFiringTest, ATracerRunsItsDashFromTheFirerToTheTargetAndEndsOnItsEighthTick)
{
    GameAnimFiring tracer(Point(1000, 2000), Point(5096, 2000), 1, 0);
    Point start;
    Point end;
    // Before its first tick the dash is a point at the firer.
    tracer.GetDash(start, end);
    EXPECT_EQ(start, Point(1000, 2000));
    EXPECT_EQ(end, Point(1001, 2000));
    // Three ticks on, it covers a fifth to three fifths of the way (the
    // way is 4096 m: a raw step is a metre).
    for (int tick = 0; tick < 3; ++tick)
        tracer.Animate();
    tracer.GetDash(start, end);
    EXPECT_EQ(start, Point(1000 + 820, 2000));
    EXPECT_EQ(end, Point(1000 + 2458, 2000));
    EXPECT_FALSE(tracer.IsFinished());
    // Its head reaches the target and stays there as its tail catches up.
    for (int tick = 3; tick < 7; ++tick)
        tracer.Animate();
    tracer.GetDash(start, end);
    EXPECT_EQ(end, Point(5096, 2000));
    EXPECT_FALSE(tracer.IsFinished());
    tracer.Animate();
    EXPECT_TRUE(tracer.IsFinished()) << "finished on the eighth tick";

    EffectContext context;
    EXPECT_TRUE(tracer.Draw(context));
    ASSERT_EQ(context.lines.size(), 1U);
    EXPECT_EQ(context.lines[0].width, 3);
}

TEST(GameAnimFiringTest, WidthFollowsTheSizeAndColourTheSoundGroup)
{
    const FPColor yellow(60945, 52785, 6120);
    const FPColor red(65535, 0, 0);
    const FPColor grey(32000, 32000, 32000);
    struct Case {
        int32_t size;
        int32_t group;
        int width;
        FPColor colour;
    } const cases[] = {
        {0, 0, 2, yellow}, {1, 1, 3, yellow}, {2, 9, 4, yellow}, {0, 2, 2, red},    {2, 3, 4, red},
        {1, 4, 3, grey},   {1, 7, 3, grey},   {1, 11, 3, grey},  {-3, 5, 2, grey}, {9, 6, 4, grey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "size " << c.size << ", group " << c.group);
        const GameAnimFiring tracer(Point(0, 0), Point(100, 0), c.size, c.group);
        EXPECT_EQ(tracer.GetLineWidth(), c.width);
        EXPECT_EQ(tracer.GetColour().GetValue(), c.colour.GetValue());
    }
}

TEST(GameAnimExplosionTest, TheSequenceFollowsTheGroupAndSpreadAndTheZoomPicksTheDrawing)
{
    struct Case {
        int32_t group;
        int32_t spread;
        int32_t sequence;
    } const cases[] = {
        {0, 0, GameAnimExplosion::kSmall},     {9, 2, GameAnimExplosion::kSmall},
        {4, 0, GameAnimExplosion::kPattern3},  {4, 1, GameAnimExplosion::kPattern5},
        {4, 2, GameAnimExplosion::kPattern7},  {6, 1, GameAnimExplosion::kMedium},
        {7, 0, GameAnimExplosion::kLarge},     {11, 2, GameAnimExplosion::kLarge},
        {10, 2, GameAnimExplosion::kBridge},   {5, 1, GameAnimExplosion::kSmall},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GameAnimExplosion::GetSequence(c.group, c.spread), c.sequence) << c.group << ", " << c.spread;
    EXPECT_EQ(GameAnimExplosion::GetVariant(4), 0);
    EXPECT_EQ(GameAnimExplosion::GetVariant(5), 1);

    // Nothing is drawn before the first tick; the frames run out, then it ends.
    GameAnimExplosion explosion(7, 0, Point(10, 10), true);
    EffectContext context;
    EXPECT_FALSE(explosion.Draw(context));
    const int32_t frames = GameAnimExplosion::GetFrameCount(GameAnimExplosion::kLarge);
    for (int32_t tick = 0; tick < frames; ++tick) {
        explosion.Animate();
        EXPECT_EQ(explosion.GetFrame(), tick);
        EXPECT_FALSE(explosion.IsFinished());
    }
    EXPECT_TRUE(explosion.HasSounded());
    explosion.Animate();
    EXPECT_TRUE(explosion.IsFinished());
    // Zoomed out beyond level 4, the smaller sprites.
    FPMapViewOptions options;
    for (const auto& [zoom, variant] : {std::pair{2, 0}, std::pair{4, 0}, std::pair{5, 1}, std::pair{6, 1}}) {
        options.SetZoomLevel(zoom);
        EffectContext context(&options);
        EXPECT_TRUE(explosion.Draw(context));
        EXPECT_EQ(explosion.GetDrawnVariant(), variant) << "zoom " << zoom;
    }
}

TEST(GameAnimBombardmentTest, ExplosionsFallAroundThePointForOneExplosionsLengthAndOnlyTheFirstSounds)
{
    struct Case {
        int32_t group;
        int32_t spread;
        std::size_t explosions;
    } const cases[] = {
        {7, 0, 2},   // one at once, one as the length runs out
        {4, 2, 2},   // mortars burst twice whatever the spread
        {6, 1, 3},
        {11, 2, 6},  // a strike: every second tick of a large explosion's ten
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "group " << c.group << ", spread " << c.spread);
        GameAnimManager manager;
        auto* bombardment = new GameAnimBombardment(Point(4000, 3000), c.spread, c.group);
        manager.Add(bombardment, GameAnimManager::kBombardmentLayer);
        const int32_t length = bombardment->GetRemainingTicks();
        // What each explosion was when first seen: it is deleted once it has
        // played out, so only its serial number and copies are kept.
        struct Seen {
            int32_t serial;
            bool playsSound;
            int32_t group;
            Point point;
        };
        std::vector<Seen> explosions;
        for (int32_t tick = 0; tick <= length + 1; ++tick) {
            manager.AnimateAll();
            for (const GameAnimExplosion* explosion : Collect<GameAnimExplosion>(manager))
                if (std::none_of(explosions.begin(), explosions.end(),
                                 [explosion](const Seen& seen) { return seen.serial == explosion->GetSerial(); }))
                    explosions.push_back({explosion->GetSerial(), explosion->PlaysSound(), explosion->GetSoundGroup(),
                                          explosion->GetPoint()});
        }
        EXPECT_TRUE(Collect<GameAnimBombardment>(manager).empty()) << "the bombardment has ended";
        ASSERT_EQ(explosions.size(), c.explosions);
        const int32_t scatter = GameAnimBombardment::GetScatter(c.spread);
        for (std::size_t i = 0; i < explosions.size(); ++i) {
            EXPECT_EQ(explosions[i].playsSound, i == 0) << i;
            EXPECT_EQ(explosions[i].group, c.group);
            EXPECT_LE(std::abs(explosions[i].point.x - 4000), scatter);
            EXPECT_LE(std::abs(explosions[i].point.y - 3000), scatter);
        }
    }
}

TEST(GameAnimEffectsTest, EffectsHandedOverOnAnotherThreadBecomeObjectsAtTheNextTick)
{
    GameAnimManager manager;
    manager.Add(new GameAnimEffects(), GameAnimManager::kBombardmentLayer);
    std::thread simulation([] {
        FPAnimationAddFiring(Point(100, 100), Point(900, 100), 2, 7, false);
        FPAnimationAddBombardment(Point(900, 100), 1, 7);
    });
    simulation.join();
    EXPECT_TRUE(Collect<GameAnimFiring>(manager).empty()) << "nothing until the tick";
    manager.AnimateAll();
    const std::vector<GameAnimFiring*> tracers = Collect<GameAnimFiring>(manager);
    ASSERT_EQ(tracers.size(), 1U);
    EXPECT_EQ(tracers[0]->GetLineWidth(), 4);
    EXPECT_EQ(tracers[0]->PointAt(CPodFloat(1)), Point(900, 100));
    ASSERT_EQ(Collect<GameAnimBombardment>(manager).size(), 1U);
    EXPECT_EQ(Collect<GameAnimBombardment>(manager)[0]->GetPoint(), Point(900, 100));

    // Once the layers are gone, effects go nowhere.
    manager.Clear();
    FPAnimationAddBombardment(Point(1, 1), 0, 0);
    EXPECT_EQ(manager.GetObjectCount(), 0U);
}

// A tracer starts where its firing unit is shown each time it is drawn,
// and is drawn no more once that unit's object has gone.
TEST(GameAnimEffectsTest, ATracerFollowsItsFirersObjectAndIsSkippedOnceItHasGone)
{
    ForceTestWorld world;
    ScenRealForce* firer = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
    firer->SetStatus(0);
    firer->SetLocation(Point(1000, 1000));
    GameAnimManager manager;
    manager.Add(new GameAnimEffects(), GameAnimManager::kBombardmentLayer);
    auto object = std::unique_ptr<GameAnimForceObject>(CreateGameAnimForce(firer, &manager, nullptr, {}));
    std::thread simulation([firer] {
        FPAnimationAddFiring(firer->GetObjectID(), Point(1000, 1000), Point(1000, 5000), 0, 0, true);
    });
    simulation.join();
    manager.AnimateAll();
    const std::vector<GameAnimFiring*> tracers = Collect<GameAnimFiring>(manager);
    ASSERT_EQ(tracers.size(), 1U);
    // The unit has moved on since it fired: the tracer starts where it is shown.
    firer->SetLocation(Point(3000, 1000));
    object->ResetMotion();
    EXPECT_EQ(tracers[0]->PointAt(CPodFloat(0)), Point(3000, 1000));
    EffectContext drawn;
    EXPECT_TRUE(tracers[0]->Draw(drawn));
    ASSERT_EQ(drawn.lines.size(), 1U);
    object.reset();
    EffectContext after;
    EXPECT_FALSE(tracers[0]->Draw(after));
    EXPECT_TRUE(after.lines.empty());
    // A tracer from no unit starts where it was told.
    GameAnimFiring plain(Point(10, 10), Point(10, 90), 0, 0);
    EXPECT_EQ(plain.PointAt(CPodFloat(0)), Point(10, 10));
}

TEST(GameAnimEffectsTest, AFloodBetweenTwoTicksIsCappedAndTheQueueEmptiesAtTheTick)
{
    GameAnimManager manager;
    auto* effects = new GameAnimEffects();
    manager.Add(effects, GameAnimManager::kBombardmentLayer);
    for (std::size_t i = 0; i < GameAnimEffects::kMaxQueued + 50; ++i)
        effects->AddFiring(Point(0, 0), Point(10, 10), 0, 0, true);
    EXPECT_EQ(effects->GetQueuedCount(), GameAnimEffects::kMaxQueued);
    manager.AnimateAll();
    EXPECT_EQ(effects->GetQueuedCount(), 0U);
    EXPECT_EQ(Collect<GameAnimFiring>(manager).size(), GameAnimEffects::kMaxQueued);
}

// At the faster speeds many ticks pass between two pictures of the map, and
// a tracer's eight are over before one is drawn: the marker each effect
// leaves is drawn in the next pictures whatever the ticks did meanwhile.
TEST(GameAnimEffectsTest, FireLeavesAMarkerForTheNextPicturesHoweverManyTicksPass)
{
    GameAnimManager manager;
    auto* effects = new GameAnimEffects();
    manager.Add(effects, GameAnimManager::kBombardmentLayer);
    effects->AddFiring(Point(100, 100), Point(900, 100), 1, 0, true);
    effects->AddBombardment(Point(2000, 2000), 2, 7);
    // Fifty ticks before the map is drawn again: the tracer has run out.
    for (int tick = 0; tick < 50; ++tick)
        manager.AnimateAll();
    EXPECT_TRUE(Collect<GameAnimFiring>(manager).empty());
    ASSERT_EQ(effects->GetMarkerCount(), 2U);
    for (int frame = 0; frame < GameAnimEffects::kMarkerFrames; ++frame) {
        SCOPED_TRACE(frame);
        EffectContext context;
        EXPECT_TRUE(effects->Draw(context));
        // The fire's line from the firer to the target (no unit: where it was told).
        ASSERT_EQ(context.lines.size(), 1U);
        EXPECT_EQ(context.lines[0].from, Point(100, 100));
        EXPECT_EQ(context.lines[0].to, Point(900, 100));
        // The flash, the target's mark and the burst on the bombarded ground.
        EXPECT_EQ(context.radii.size(), 3U);
    }
    EXPECT_EQ(effects->GetMarkersDrawn(), 2 * GameAnimEffects::kMarkerFrames);
    // Its pictures shown, the marker goes at the next tick.
    EffectContext spent;
    EXPECT_FALSE(effects->Draw(spent));
    manager.AnimateAll();
    EXPECT_EQ(effects->GetMarkerCount(), 0U);
}

TEST(GameAnimEffectsTest, AMarkerNoPictureTakesIsDroppedAfterItsTicks)
{
    GameAnimManager manager;
    auto* effects = new GameAnimEffects();
    manager.Add(effects, GameAnimManager::kBombardmentLayer);
    effects->AddBombardment(Point(10, 10), 0, 0);
    manager.AnimateAll();
    for (int tick = 1; tick < GameAnimEffects::kMarkerTicks; ++tick)
        manager.AnimateAll();
    EXPECT_EQ(effects->GetMarkerCount(), 1U) << "kept for its ticks";
    manager.AnimateAll();
    EXPECT_EQ(effects->GetMarkerCount(), 0U);
    // A flood keeps the newest within the cap.
    for (std::size_t i = 0; i < GameAnimEffects::kMaxQueued; ++i)
        effects->AddBombardment(Point(1, 1), 0, 0);
    manager.AnimateAll();
    for (std::size_t i = 0; i < 10; ++i)
        effects->AddBombardment(Point(2, 2), 0, 0);
    manager.AnimateAll();
    EXPECT_EQ(effects->GetMarkerCount(), GameAnimEffects::kMaxQueued);
}

// Fire by a unit the player's map does not show marks its target only, and
// does not give the firer's place away.
TEST(GameAnimEffectsTest, FireFromAnUnshownUnitMarksOnlyItsTarget)
{
    GameAnimManager manager;
    auto* effects = new GameAnimEffects();
    manager.Add(effects, GameAnimManager::kBombardmentLayer);
    effects->AddFiringFrom(987654, Point(100, 100), Point(900, 100), 0, 0, true);
    manager.AnimateAll();
    EffectContext context;
    EXPECT_TRUE(effects->Draw(context));
    EXPECT_TRUE(context.lines.empty());
    EXPECT_EQ(context.radii.size(), 1U);
}

TEST(GameAnimEffectsScreenshotTest, ATracerAndTheExplosionsOfAStrikeAreDrawnOverTheMap)
{
    GameAnimManager manager;
    manager.Add(new GameAnimEffects(), GameAnimManager::kBombardmentLayer);
    FPMapViewOptions options;
    Win32GameView view(&options);
    view.SetAnimManager(&manager);
    view.resize(400, 300);
    view.SetZoomAndScroll(2, QPoint(0, 0));
    const auto render = [&view] {
        view.Invalidate();
        QImage image(400, 300, QImage::Format_RGB32);
        image.fill(Qt::black);
        view.render(&image);
        return image;
    };
    const QImage plain = render();

    // A battery's shells on a point, the flak's tracer at a strike and its bombs.
    const Point battery(120, 520);
    const Point shelled(700, 420);
    const Point struck(1100, 700);
    FPAnimationAddFiring(battery, shelled, 2, 7, false);
    FPAnimationAddBombardment(shelled, 1, 7);
    FPAnimationAddFiring(Point(1400, 200), struck, 1, 6, true);
    FPAnimationAddBombardment(struck, 2, 11);
    for (int tick = 0; tick < 5; ++tick)
        manager.AnimateAll();
    const QImage shown = render();
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/fire-and-bombardment.png";
    EXPECT_TRUE(shown.save(QString::fromStdString(file), "PNG")) << file;

    const auto changedNear = [&](const Point& point, int half) {
        const QPoint centre = view.MapToClient(point);
        int changed = 0;
        for (int dy = -half; dy <= half; ++dy)
            for (int dx = -half; dx <= half; ++dx) {
                const QPoint p = centre + QPoint(dx, dy);
                if (plain.rect().contains(p) && plain.pixel(p) != shown.pixel(p))
                    ++changed;
            }
        return changed;
    };
    // Explosions around both points; the tracer halfway along its way.
    EXPECT_GE(changedNear(shelled, 30), 20);
    EXPECT_GE(changedNear(struck, 40), 20);
    EXPECT_GE(changedNear(Point((battery.x + shelled.x) / 2, (battery.y + shelled.y) / 2), 6), 3);
    EXPECT_EQ(changedNear(Point(100, 100), 10), 0) << "nothing far from the fire";
}

}  // namespace
