// The supply entry point's data window: one per point, the arrival rule on
// its move list, what OK, Cancel and Revert do, and a point that goes while
// its window is open.

#include "DataWindowPictures.h"
#include "DataWindowSample.h"

#include "anim/Win32ScenarioView.h"
#include "frontend/DialogItem.h"
#include "frontend/SupplyArrivalTypeComboBox.h"
#include "frontend/SupplyOffMapMoveTypeComboBox.h"
#include "frontend/SupplyRoadTypeComboBox.h"
#include "tools/EditLock.h"
#include "tools/SupplyDataWindow.h"
#include "tools/ToolDeleteSelection.h"
#include "tools/ToolSelectedObject.h"
#include "tools/ToolSelections.h"
#include "tools/Win32ToolView.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <vector>

namespace
{
using V = SupplyDataValues;

// Holds a sample world with two supply entry points and helpers that work the window's controls as
// a user would. The tests check both points for null before use, since the constructor can't end a
// test itself.
class SupplyDataWindowTest : public ::testing::Test
{
protected:
    // The kind is a parameter so that a derived fixture can run the same setup on a game;
    // googletest itself needs only the default.
    explicit SupplyDataWindowTest(ScenarioDocument::Kind kind = ScenarioDocument::Kind::Editor) : world(kind)
    {
        point = FirstEntryPoint(world.Scenario());
        other = FirstEntryPoint(world.Scenario(), 1);
    }
    ~SupplyDataWindowTest() override
    {
        // The windows are closed and their deferred deletes carried out here, before the members
        // go, because an open window still holds a point of this world.
        SupplyDataWindow::CloseAllSupplyDataWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    template <class T>
    static T* Item(SupplyDataWindow* window, std::int32_t id)
    {
        // Gives null when the id is missing or the control is of another type.
        return dynamic_cast<T*>(GetDialogItem(window, id));
    }
    // Picks a value as a user would. Setting the row from code doesn't make Qt send activated, so
    // the signal is sent by hand; without it whatever listens for a user's choice would not run.
    // The value must be on offer, and a failed assertion here leaves only this helper, not the
    // test.
    static void Choose(EnumComboBoxCtrl* combo, std::int32_t value)
    {
        // Rows are counted among the values now on offer, so the row of a value can change with
        // the arrival.
        const int row = combo->VisibleIndexOfValue(value);
        ASSERT_GE(row, 0) << value;
        combo->setCurrentIndex(row);
        emit combo->activated(row);
    }
    // The move types the list offers, in the order shown.
    static std::vector<std::int32_t> Offered(const EnumComboBoxCtrl* combo)
    {
        std::vector<std::int32_t> values;
        for (int row = 0; row < combo->count(); ++row)
            values.push_back(combo->ValueAtVisibleIndex(row));
        return values;
    }

    ToolSampleWorld world;
    ScenSupplyEntryPoint* point = nullptr;
    ScenSupplyEntryPoint* other = nullptr;
};

// The same setup on a game document, where the window may show a point but not write it.
class SupplyDataWindowGameTest : public SupplyDataWindowTest
{
protected:
    SupplyDataWindowGameTest() : SupplyDataWindowTest(ScenarioDocument::Kind::Game) {}
};
} // namespace

TEST_F(SupplyDataWindowTest, OpeningAnOpenPointsWindowActivatesItWithoutASecondWindowOrLock)
{
    ASSERT_NE(point, nullptr);
    ASSERT_NE(other, nullptr);
    SupplyDataWindow* first = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    EXPECT_EQ(SupplyDataWindow::ShowSupplyDataWindow(point, nullptr), first);
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().size(), 1u);
    // The lock's holder is the window itself, so the second request must neither take the lock
    // again nor pass it on.
    EXPECT_EQ(GetEditLockHolder(point), first);
    EXPECT_NE(SupplyDataWindow::ShowSupplyDataWindow(other, nullptr), first);
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().size(), 2u);

    first->close();
    // Closing only schedules the deletion, so the deferred deletes are run before the lock is
    // looked at.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(IsEditLocked(point)) << "released once, not held by a second lock";
    EXPECT_FALSE(AreMapKeysEnabled()) << "the other point's window still edits";
    SupplyDataWindow::CloseAllSupplyDataWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The map keys come back only when the last window is gone, not when the first one closes.
    EXPECT_TRUE(AreMapKeysEnabled());
}

TEST_F(SupplyDataWindowTest, TheArrivalDecidesTheMoveTypesOnOffer)
{
    ASSERT_NE(point, nullptr);
    // The point's values are set before the window opens, because the window fills its controls
    // from the point at that time.
    point->SetArrivalType(V::kGround);
    point->SetOffMapMoveType(V::kWheeled);
    point->SetRoadType(3);
    point->SetName("Western road");
    SupplyDataWindow* window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    auto* arrival = Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kArrivalId);
    auto* move = Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kMoveId);
    EXPECT_EQ(Item<QLabel>(window, SupplyDataWindow::kNameId)->text(), QStringLiteral("Western road"));
    EXPECT_EQ(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kRoadId)->GetValue(), 3);
    EXPECT_EQ(Offered(move), (std::vector<std::int32_t>{V::kFoot, V::kWheeled}));
    EXPECT_EQ(move->GetValue(), V::kWheeled);
    SaveDataWindowPictures(*window, "supply-data-window");

    // The round trip shows that the wheels are not remembered: ground with wheels, then an air
    // drop, leaves air as the move type, and going back to ground falls back to foot, not to the
    // wheels the point was loaded with.
    Choose(arrival, V::kAirDrop);
    EXPECT_EQ(Offered(move), std::vector<std::int32_t>{V::kAir});
    EXPECT_EQ(move->GetValue(), V::kAir);
    Choose(arrival, V::kGround);
    EXPECT_EQ(Offered(move), (std::vector<std::int32_t>{V::kFoot, V::kWheeled}));
    EXPECT_EQ(move->GetValue(), V::kFoot);
    Choose(arrival, V::kAirLanding);
    EXPECT_EQ(move->GetValue(), V::kAir);
}

TEST_F(SupplyDataWindowTest, CancelLeavesThePointAndOkWritesTheThreeTypes)
{
    ASSERT_NE(point, nullptr);
    point->SetArrivalType(V::kGround);
    point->SetOffMapMoveType(V::kWheeled);
    point->SetRoadType(4);
    SupplyDataWindow* window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kArrivalId), V::kAirDrop);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kRoadId), 1);
    // Cancel must leave all three types as they were, including the move type, which the choice of
    // an air drop had changed in the window by itself.
    Item<QPushButton>(window, SupplyDataWindow::kCancelId)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(SupplyDataWindow::GetOpenWindows().empty());
    EXPECT_EQ(point->GetArrivalType(), V::kGround);
    EXPECT_EQ(point->GetRoadType(), 4);
    EXPECT_EQ(point->GetOffMapMoveType(), V::kWheeled);

    // The cancelled window is gone, so this call makes a new one and the old pointer must not be
    // used again.
    window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kArrivalId), V::kAirLanding);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kRoadId), 2);
    Item<QPushButton>(window, SupplyDataWindow::kOkId)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(SupplyDataWindow::GetOpenWindows().empty());
    EXPECT_EQ(point->GetArrivalType(), V::kAirLanding);
    EXPECT_EQ(point->GetRoadType(), 2);
    // Nobody chose air here: the arrival rule set it in the window, and OK wrote it with the other
    // two.
    EXPECT_EQ(point->GetOffMapMoveType(), V::kAir);
}

// Revert brings back the move type the point holds, then the arrival rule:
// a ground point that moves on wheels keeps its wheels.
TEST_F(SupplyDataWindowTest, RevertKeepsTheLoadedMoveTypeWhenTheArrivalAllowsIt)
{
    ASSERT_NE(point, nullptr);
    point->SetArrivalType(V::kGround);
    point->SetOffMapMoveType(V::kWheeled);
    SupplyDataWindow* window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    auto* move = Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kMoveId);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kArrivalId), V::kAirDrop);
    ASSERT_EQ(move->GetValue(), V::kAir);
    // Revert puts the arrival back to ground as well. The move type must come from the point and
    // not from the air now in the list, or the rule would turn it into foot.
    Item<QPushButton>(window, SupplyDataWindow::kRevertId)->click();
    EXPECT_EQ(move->GetValue(), V::kWheeled);
    EXPECT_EQ(Offered(move), (std::vector<std::int32_t>{V::kFoot, V::kWheeled}));
    ASSERT_TRUE(window->Save());
    EXPECT_EQ(point->GetOffMapMoveType(), V::kWheeled);
}

TEST_F(SupplyDataWindowTest, APointDeletedWhileItsWindowIsOpenClosesTheWindowAndIsNeverWritten)
{
    ASSERT_NE(point, nullptr);
    ASSERT_NE(other, nullptr);
    SupplyDataWindow* window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    SupplyDataWindow::ShowSupplyDataWindow(other, nullptr);
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kRoadId), 1);
    // Read from the point after the choice was made in the window, so it is the value the refused
    // save must leave in place.
    const std::int32_t road = point->GetRoadType();
    world.document->GetScenarioDatabase().DeleteObject(point);
    EXPECT_FALSE(window->IsEntryPointLive());
    // Save refuses once the point is deleted. The window object is still there to be asked, since
    // its deferred delete runs only below.
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(point->GetRoadType(), road) << "the window still holds the point; it wrote nothing";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(SupplyDataWindow::GetOpenWindows().size(), 1u);
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().front()->GetEntryPoint(), other);

    // The deletion is noticed on the selection's next change, too.
    SupplyDataWindow* survivor = SupplyDataWindow::GetOpenWindows().front();
    world.document->GetScenarioDatabase().DeleteObject(other);
    // Stands in for the selection's own notice: Update is called directly with the changed code,
    // and that alone must make the window close, without a save being tried.
    survivor->Update(ToolSelections::kChangedCode, nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(SupplyDataWindow::GetOpenWindows().empty());
    EXPECT_TRUE(AreMapKeysEnabled());
}

TEST_F(SupplyDataWindowGameTest, InAGameTheWindowShowsThePointAndWritesNothing)
{
    ASSERT_NE(point, nullptr);
    point->SetArrivalType(V::kGround);
    SupplyDataWindow* window = SupplyDataWindow::ShowSupplyDataWindow(point, nullptr);
    // Both buttons that would write are off, and each has a tooltip.
    for (const std::int32_t id : {SupplyDataWindow::kOkId, SupplyDataWindow::kSaveId}) {
        EXPECT_FALSE(Item<QPushButton>(window, id)->isEnabled());
        EXPECT_FALSE(Item<QPushButton>(window, id)->toolTip().isEmpty());
    }
    // The list can still be changed in a game, so Save is called directly to show that it refuses
    // even with a change waiting.
    Choose(Item<EnumComboBoxCtrl>(window, SupplyDataWindow::kArrivalId), V::kAirDrop);
    EXPECT_FALSE(window->Save());
    EXPECT_EQ(point->GetArrivalType(), V::kGround);
    EXPECT_EQ(Item<QLabel>(window, SupplyDataWindow::kSideNameId)->text().toStdString(),
              world.Scenario().GetSide(0)->GetName());
}

TEST_F(SupplyDataWindowTest, TheMapViewsShowDataRequestOpensThePointsWindow)
{
    ASSERT_NE(point, nullptr);
    // Connects the tool view's request to this window; it must come before ShowData, which opens
    // only what is registered.
    SupplyDataWindow::RegisterShowData();
    Win32ToolView view(nullptr, world.document.get());
    view.ShowData(ToolSelectedSupplyEntryPoint(point->GetObjectID()));
    ASSERT_EQ(SupplyDataWindow::GetOpenWindows().size(), 1u);
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().front()->GetEntryPoint(), point);
    view.ShowData(ToolSelectedSupplyEntryPoint(point->GetObjectID()));
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().size(), 1u);
    // The selection carries an object id and not a pointer, so an id without a point has to be
    // looked up and turned away, leaving the one open window.
    view.ShowData(ToolSelectedSupplyEntryPoint(99999));
    EXPECT_EQ(SupplyDataWindow::GetOpenWindows().size(), 1u) << "no such point: nothing opens";
}
