// The sample game a few minutes into the sample plan with one company
// selected: its task's route is drawn over the map (grey legs over a black
// edge, the waypoint markers), with the player's orders in white, and the
// picture goes to the build folder.
#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenScenario.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPFileDialogImp.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPScriptedFileDialog.h"
#include "headless/HeadlessPlan.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "net/GNSinglePlayerGameLink.h"
#include "platform/TempFolder.h"
#include "shell/CGameControl.h"
#include "shell/FGGameWindow.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>

namespace
{
using MapRouteScreenshotTest = game_window_test::ShellTest;

TEST_F(MapRouteScreenshotTest, ASelectedCompanyShowsTheRouteOfItsTaskOverTheMap)
{
    OpenFirstScenarioOnTheSamplePlan();
    FGGameWindow* window = m_window;
    GameDocument* document = m_document;
    ASSERT_NE(document, nullptr);
    GameEventThread* thread = document->GetEventThread();
    const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(*document, "B Company");
    ASSERT_EQ(units.size(), 1u);
    // Played a minute at a time until the selected company has a route: a
    // current task of the plan (between two steps, and once it has arrived,
    // it has none).
    GameAnimManager& manager = GetGameAnimManager();
    Win32MapView* view = window->GetMapView();
    ASSERT_NE(view, nullptr);
    GameAnimForceObject* object = nullptr;
    FPPoint<std::int32_t> location;
    GameAnimTask::Routes routes;
    QImage plain;
    for (int minute = 0; minute < 30 && routes.empty(); ++minute) {
        // One game minute on: run until the next minute, then stand.
        FPDateTime next;
        {
            std::lock_guard<std::mutex> lock(thread->GetStateLock());
            next = document->GetScenario()->GetCurrentTime() + FPDuration(1);
        }
        document->SetLocalRunUntil(next);
        document->SetLocalSpeed(GameSpeedManager::kMaxSpeed);
        ASSERT_TRUE(QTest::qWaitFor([thread, document, next] {
            return thread->GetRunState().speed == 0 && document->GetLocalSpeed() == 0;
        }, 60000));
        {
            std::lock_guard<std::mutex> lock(thread->GetStateLock());
            object = dynamic_cast<GameAnimForceObject*>(units[0]->GetAnimForce());
            location = units[0]->GetLocation();
        }
        ASSERT_NE(object, nullptr);
        view->ZoomToCentreOn(2, FPPoint<std::int32_t>(location.x + 600, location.y));
        view->Invalidate();
        plain = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        std::lock_guard<ThreadResource> guard(manager.GetLock());
        object->SetSelected(true);
        // A tick's refresh builds the routes of a selected unit.
        object->Animate();
        routes = object->GetTaskRoutes().GetRoutes();
        if (routes.empty())
            object->SetSelected(false);
    }
    ASSERT_FALSE(routes.empty()) << "the selected company has no task route";
    view->Invalidate();
    const QImage selected = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/route-B-Company-level2.png";
    EXPECT_TRUE(selected.save(QString::fromStdString(file), "PNG")) << file;
    // And the unit's surroundings at twice the size, to look at the legs.
    const QPoint unitPoint = view->mapTo(window, view->MapToClient(location));
    const QImage detail = selected.copy(QRect(unitPoint - QPoint(60, 120), QSize(420, 240))).scaled(840, 480);
    EXPECT_TRUE(detail.save(QString::fromStdString(std::string(TARVEX_BUILD_FOLDER) +
                                                   "/route-B-Company-level2-detail.png"),
                            "PNG"));

    // Every waypoint of the unit's task routes gets its marker. (Its grey
    // legs may lie under the white legs of the player's order for the unit,
    // which the selection draws over them.)
    int markers = 0;
    const QRect shown = QRect(view->mapTo(window, QPoint(0, 0)), view->size()).adjusted(8, 8, -8, -8);
    for (const auto& route : routes)
        for (const auto& waypoint : route->GetWaypoints()) {
            const QPoint point = view->mapTo(window, view->MapToClient(waypoint->GetData().location));
            if (!shown.contains(point))
                continue;
            int changed = 0;
            for (int dy = -7; dy <= 7; ++dy)
                for (int dx = -7; dx <= 7; ++dx)
                    changed += selected.pixel(point + QPoint(dx, dy)) != plain.pixel(point + QPoint(dx, dy)) ? 1 : 0;
            EXPECT_GE(changed, 20) << "no marker at " << point.x() << ", " << point.y();
            ++markers;
        }
    EXPECT_GE(markers, 1);
    {
        std::lock_guard<ThreadResource> guard(manager.GetLock());
        object->SetSelected(false);
    }
}
} // namespace
