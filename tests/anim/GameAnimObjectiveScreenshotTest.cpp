// A picture of the side's victory objectives over the game view: each
// objective worth points gets its marker where the view puts the objective's
// map point, an objective worth nothing none, and the picture goes to the
// build folder.

#include "anim/GameAnimObjectBuilder.h"
#include "anim/GameAnimRealForceHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/Win32GameView.h"
#include "app/GameOrdersTestWorld.h"
#include "foundation/FPMapViewOptions.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <QImage>

#include <string>

namespace {

// The layers of a game for the side, as the game's start builds them.
void ObjectiveShotBuildLayers(GameAnimManager& manager, ScenSide* side, GamePlan* plan)
{
    GameAnimForceData::Context context;
    context.plan = plan;
    GameAnimObjectBuilder(side, nullptr, context).Build(manager);
}

void AddShotObjective(GameOrdersTestWorld& w, FPPoint<int32_t> at, int32_t points)
{
    auto* task = new ScenTask();
    w.fixture.database->AddObject(task);
    auto* group = new ScenForceGroup();
    w.fixture.database->AddObject(group);
    task->SetForceGroup(group);
    task->SetType(TaskType::kSecure);
    task->SetStartTimeAfter(w.fixture.scenario->GetCurrentTime());
    task->SetEndTimeAfter(w.fixture.scenario->GetCurrentTime() + FPDuration(60));
    task->SetLocation(at);
    auto* condition = new ScenVictoryCondition();
    w.fixture.database->AddObject(condition);
    condition->SetOccupationPoints(points);
    condition->SetObjective(task);
    w.sides[0]->AddVictoryCondition(condition);
}

// Pixels that differ between the two pictures in the marker's 15 x 16 box
// around the point.
int ChangedAround(const QImage& a, const QImage& b, QPoint centre)
{
    int changed = 0;
    for (int dy = -8; dy < 8; ++dy)
        for (int dx = -7; dx < 8; ++dx) {
            const QPoint p = centre + QPoint(dx, dy);
            if (a.rect().contains(p) && a.pixel(p) != b.pixel(p))
                ++changed;
        }
    return changed;
}

TEST(GameAnimObjectiveScreenshotTest, VictoryObjectivesWorthPointsAreMarkedWhereTheViewPutsThem)
{
    GameOrdersTestWorld w;
    const FPPoint<int32_t> bridge(300, 200);
    const FPPoint<int32_t> ridge(500, 300);
    const FPPoint<int32_t> worthless(400, 100);
    AddShotObjective(w, bridge, 100);
    AddShotObjective(w, ridge, 150);
    AddShotObjective(w, worthless, 0);
    GameAnimManager manager;
    ObjectiveShotBuildLayers(manager, w.sides[0], &w.plan);

    FPMapViewOptions options;
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, false);
    options.SetSwitch(FPMapViewOptions::kUnitsSwitch, false);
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
    options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, false);
    const QImage plain = render();
    options.SetSwitch(FPMapViewOptions::kVictoryObjectivesSwitch, true);
    const QImage shown = render();
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/victory-objectives.png";
    EXPECT_TRUE(shown.save(QString::fromStdString(file), "PNG")) << file;

    for (const FPPoint<int32_t>& objective : {bridge, ridge}) {
        const QPoint pixel = view.MapToClient(objective);
        ASSERT_TRUE(QRect(8, 8, 384, 284).contains(pixel));
        EXPECT_GE(ChangedAround(plain, shown, pixel), 20) << "no marker at " << pixel.x() << ", " << pixel.y();
    }
    EXPECT_EQ(ChangedAround(plain, shown, view.MapToClient(worthless)), 0);
}

}  // namespace
