// The pointer resting on the map of the sample game, as Qt's tooltip event
// brings it: over an own company on its way to attack, its name, kind, task
// and strength; over an enemy company, only what the side's picture of it
// holds; over a battalion's headquarters with its support company beside it, both; over
// bare ground, or with the units hidden, no tip at all. Each tip is saved
// over a picture of the window to the build folder at the two window sizes.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "estab/EstabForce.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "foundation/FPNotificationQueue.h"
#include "headless/HeadlessPlan.h"
#include "intel/ScenIntelEnemyForce.h"
#include "mapview/Win32GameViewFrame.h"
#include "scenario/ScenSide.h"
#include "shell/FGGameWindow.h"

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using UnitTipTest = game_window_test::ShellTest;
using UnitTipPoint = FPPoint<std::int32_t>;

// Minutes of the attack played before the pointer rests anywhere: B
// Company has its order and is marching by then.
constexpr std::uint32_t kUnitTipMinutes = 40;

void UnitTipPlayUntil(GameDocument& document, std::uint32_t minutes)
{
    GameEventThread* thread = document.GetEventThread();
    document.SetLocalRunUntil(FPDateTime::FromMinutes(minutes));
    document.SetLocalSpeed(GameSpeedManager::kMaxSpeed);
    ASSERT_TRUE(QTest::qWaitFor(
        [thread, &document] { return thread->GetRunState().speed == 0 && document.GetLocalSpeed() == 0; }, 240000));
    DeliverPendingUpdates();
    QApplication::processEvents();
}

const GameAnimForceObject* UnitTipObjectOf(const ScenBaseForce* unit)
{
    return unit != nullptr ? dynamic_cast<const GameAnimForceObject*>(unit->GetAnimForce()) : nullptr;
}

// What one tip must say and must never say, worked out from the game
// while it stands (under its state lock), and where the pointer rests.
struct UnitTipExpected
{
    UnitTipPoint at;
    int zoom = 2;
    bool tip = true;
    std::vector<std::string> says;
    std::vector<std::string> neverSays;
};

struct UnitTipCase
{
    const char* name;
    std::function<UnitTipExpected(GameDocument&)> expect;
};

// The tip's text as the player reads it, tags left out.
std::string UnitTipPlainText(const QString& richText)
{
    QTextDocument document;
    document.setHtml(richText);
    return document.toPlainText().toStdString();
}

UnitTipExpected UnitTipOwnCompany(GameDocument& document)
{
    const std::vector<ScenRealForce*> found = HeadlessPlan::FindUnits(document, "B Company");
    EXPECT_EQ(found.size(), 1u);
    UnitTipExpected expected;
    if (found.empty())
        return expected;
    const ScenRealForce& company = *found[0];
    // On its way to attack, the company's staff has it march first.
    const std::int32_t mission = company.GetMissionTaskType();
    EXPECT_NE(mission, ScenRealForce::kBlankTaskType) << "the company has taken its order";
    expected.at = UnitTipObjectOf(&company)->GetDisplayLocation();
    expected.says = {"B Company", "Rifle Company (I)", std::string("Task: ") + GetTaskTypeName(mission),
                     "Strength: " + std::to_string(company.GetPersonnel()) + " men"};
    expected.neverSays = {"units here", "Sighting age"};
    return expected;
}

UnitTipExpected UnitTipEnemyCompany(GameDocument& document)
{
    UnitTipExpected expected;
    const ScenIntelEnemyForce* picture = nullptr;
    for (const CPodIDPtr<ScenIntelEnemyForce>& entry : document.GetSide()->GetKnownEnemies())
        if (const ScenIntelEnemyForce* candidate = entry.Get(); candidate != nullptr && candidate->IsOnMap() &&
                                                                candidate->GetRealForce() != nullptr &&
                                                                candidate->GetRealForce()->GetName() ==
                                                                    "2 Grenadier Company")
            picture = candidate;
    EXPECT_NE(picture, nullptr) << "the side knows of 2 Grenadier Company from the start";
    if (picture == nullptr)
        return expected;
    const ScenRealForce& real = *picture->GetRealForce();
    expected.at = UnitTipObjectOf(picture)->GetDisplayLocation();
    expected.says = {picture->GetName().empty() ? "Unidentified unit" : picture->GetName(),
                     "Sighting age: " + picture->GetInfoAgeText(), "reliability: " + picture->GetInfoQualityText()};
    if (picture->GetPersonnel() > 0)
        expected.says.push_back("about " + std::to_string(picture->GetPersonnel()) + " men");
    // Never the company as it is: its orders, its own count of men, the
    // name the side has not made out.
    expected.neverSays = {"Task:"};
    if (real.GetPersonnel() != picture->GetPersonnel())
        expected.neverSays.push_back(std::to_string(real.GetPersonnel()) + " men");
    if (picture->GetName().empty())
        expected.neverSays.push_back(real.GetName());
    return expected;
}

UnitTipExpected UnitTipHeadquartersStack(GameDocument& document)
{
    UnitTipExpected expected;
    expected.zoom = 4;
    const std::vector<ScenRealForce*> hq = HeadlessPlan::FindUnits(document, "1st Battalion HQ");
    const std::vector<ScenRealForce*> support = HeadlessPlan::FindUnits(document, "1st Support Company");
    EXPECT_EQ(hq.size(), 1u);
    EXPECT_EQ(support.size(), 1u);
    if (hq.empty() || support.empty())
        return expected;
    expected.at = UnitTipObjectOf(hq[0])->GetDisplayLocation();
    // Both on the map, apart by less than a symbol at 16 metres a pixel:
    // one stack there.
    const GameAnimForceObject* beside = UnitTipObjectOf(support[0]);
    EXPECT_TRUE(beside->IsVisible() && UnitTipObjectOf(hq[0])->IsVisible());
    const UnitTipPoint other = beside->GetDisplayLocation();
    EXPECT_LT(std::abs(other.x - expected.at.x), 16 * 16);
    EXPECT_LT(std::abs(other.y - expected.at.y), 14 * 16);
    expected.says = {"2 units here", "1st Battalion HQ", "Battalion HQ (II)", "1st Support Company",
                     "Support Company (I)"};
    expected.neverSays = {"A Company", "B Company", "C Company"};
    return expected;
}

UnitTipExpected UnitTipBareGround(GameDocument& document)
{
    UnitTipExpected expected;
    expected.at = UnitTipPoint(2200, 7200);
    expected.zoom = 2;
    expected.tip = false;
    for (ScenSide* side : {document.GetSide(), document.GetSide()->GetEnemySide()})
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
            if (const ScenRealForce* unit = entry.Get(); unit != nullptr && unit->IsOnMap()) {
                const UnitTipPoint at = unit->GetLocation();
                EXPECT_GT(std::abs(at.x - expected.at.x) + std::abs(at.y - expected.at.y), 600)
                    << unit->GetName() << " stands on the bare ground";
            }
    return expected;
}

// The tip's label, while one shows.
QWidget* UnitTipLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->inherits("QTipLabel") && widget->isVisible())
            return widget;
    return nullptr;
}

void UnitTipHide()
{
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
}

TEST_F(UnitTipTest, ThePointerRestingOnUnitsTellsWhatTheirRecordsHold)
{
    OpenFirstScenario();
    GameDocument& document = *m_document;
    HeadlessPlan::Parse(R"({"orders": [{"unit": "B Company", "task": "Attack",
                                         "waypoints": [[4500, 4000], [5100, 4000], [5650, 4000]]}]})",
                        "attack.json")
        .Send(document);
    UnitTipPlayUntil(document, document.GetEventThread()->GetRunState().gameMinutes + kUnitTipMinutes);
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    const UnitTipCase cases[] = {
        {"own-unit", UnitTipOwnCompany},
        {"enemy", UnitTipEnemyCompany},
        {"stack", UnitTipHeadquartersStack},
        {"bare-ground", UnitTipBareGround},
        {"units-hidden",
         [&options](GameDocument& game) {
             UnitTipExpected expected = UnitTipOwnCompany(game);
             options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, false);
             expected.tip = false;
             return expected;
         }},
    };
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        ResizeWindow(size);
        for (const UnitTipCase& row : cases) {
            SCOPED_TRACE(std::string(row.name) + " at " + std::to_string(size.width()));
            options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, true);
            UnitTipExpected expected;
            {
                std::lock_guard<std::mutex> lock(document.GetEventThread()->GetStateLock());
                expected = row.expect(document);
            }
            // The spot as near the view's top left as the map lets it come,
            // where the offscreen platform's small screen has room for the
            // tip beside it.
            m_view->ZoomToCentreOn(expected.zoom, expected.at);
            const QPoint centred = m_view->MapToClient(expected.at);
            m_view->ZoomToCentreOn(expected.zoom,
                                   UnitTipPoint(expected.at.x + ((centred.x() - 300) << expected.zoom),
                                                expected.at.y + ((centred.y() - 260) << expected.zoom)));
            m_view->Invalidate();
            QApplication::processEvents();
            const QPoint at = m_view->MapToClient(expected.at);
            ASSERT_TRUE(m_view->rect().contains(at));
            UnitTipHide();
            QHelpEvent event(QEvent::ToolTip, at, m_view->mapToGlobal(at));
            QApplication::sendEvent(m_view, &event);
            if (!expected.tip) {
                EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
                EXPECT_FALSE(event.isAccepted()) << "an empty spot leaves the event to Qt";
                continue;
            }
            ASSERT_TRUE(QToolTip::isVisible());
            const std::string text = UnitTipPlainText(QToolTip::text());
            for (const std::string& said : expected.says)
                EXPECT_NE(text.find(said), std::string::npos) << "no \"" << said << "\" in: " << text;
            for (const std::string& unsaid : expected.neverSays)
                EXPECT_EQ(text.find(unsaid), std::string::npos) << "\"" << unsaid << "\" in: " << text;
            // The tip beside the pointer, over the window's picture.
            QWidget* label = UnitTipLabel();
            ASSERT_NE(label, nullptr);
            const QPoint tipAt = label->geometry().topLeft() - m_window->mapToGlobal(QPoint(0, 0));
            QImage picture = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            {
                QPainter painter(&picture);
                painter.drawPixmap(tipAt, label->grab());
            }
            const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/map-tooltip-" + row.name + "-" +
                                     std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
            EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
        }
    }
    options.SetSwitch(FPMapViewOptions::kUnitsShownSwitch, true);
    UnitTipHide();
}
} // namespace
