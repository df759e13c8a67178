// The GUI library's small services: fresh notification codes, the text size
// helper, the test whether a place is on the desktop, saved window places,
// and the container that passes its children's reports up.
#include <gtest/gtest.h>

#include "frontend/KXAllocateNotificationCode.h"
#include "frontend/KXContainerControl.h"
#include "frontend/KXFontHelper.h"
#include "frontend/KXSavedWindowParamSet.h"
#include "frontend/KXWidgetDialog.h"
#include "net/KXNotification.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"

#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <memory>
#include <set>
#include <vector>

namespace
{
// Tests several small services that are independent of each other: notification codes, text
// measuring, the desktop test, saved window places and container controls. The window tests take
// their coordinates from the primary screen, so they hold for whatever size it has. Saved places
// go through an in-memory settings store, which must be installed before the first save and
// removed at the end. For containers, a report climbs from the inner control through its container
// to the dialog, unless an override on the way consumes it.
TEST(KXAllocateNotificationCodeTest, EachCallGivesANewCodeAboveTheFixedOnes)
{
    std::set<std::int32_t> codes;
    for (int i = 0; i < 100; ++i)
        codes.insert(KXAllocateNotificationCode());
    // A set drops duplicates, so a size of 100 means that no code came twice. It is also sorted,
    // so its first element is the smallest code.
    EXPECT_EQ(codes.size(), 100u);
    EXPECT_GT(*codes.begin(), 569999);
}

TEST(KXFontHelperTest, ALongTextBreaksIntoLinesWithinTheWidth)
{
    QFont font;
    font.setPixelSize(14);
    const std::string text = "The credits scroll up without end over the darkened panel of the about box";
    const QSize line = KXFontHelper::DetermineTextSize(font, text);
    const QSize wrapped = KXFontHelper::DetermineTextSize(font, text, 120);
    // Makes sure the text is too long for 120 pixels; otherwise the wrapping checks below would
    // prove nothing.
    EXPECT_GT(line.width(), 120);
    EXPECT_LE(wrapped.width(), 120);
    EXPECT_GE(wrapped.height(), 3 * line.height());
    // A line break in the text counts even without a width limit.
    EXPECT_EQ(KXFontHelper::DetermineTextSize(font, "a\nb").height(),
              2 * KXFontHelper::DetermineTextSize(font, "a").height());
}

TEST(KXWidgetDialogTest, APlaceIsOnTheDesktopOnlyWithAllItsCorners)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const struct
    {
        const char* name;
        QRect place;
        bool within;
    } cases[] = {
        {"inside", QRect(screen.topLeft() + QPoint(10, 10), QSize(100, 80)), true},
        {"the whole screen", screen, true},
        {"over the right edge", QRect(screen.right() - 50, screen.top(), 100, 80), false},
        {"left of the desktop", QRect(screen.left() - 200, screen.top(), 100, 80), false},
        {"empty", QRect(), false},
    };
    // The place over the right edge starts 50 pixels inside and is 100 wide, so its left corners
    // are on the screen and its right ones are not. That is enough to fail.
    for (const auto& c : cases)
        EXPECT_EQ(KXWidgetDialog::IsWithinVirtualScreen(c.place), c.within) << c.name;
}

TEST(KXSavedWindowParamSetTest, APlaceComesBackOnlyWhenItIsWholeAndOnTheDesktop)
{
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QRect place(screen.left() + 20, screen.top() + 30, 200, 150);
    KXSavedWindowParamSet::Save("Orders", place);
    EXPECT_EQ(KXSavedWindowParamSet::Load("Orders"), place);
    QWidget window;
    EXPECT_TRUE(KXSavedWindowParamSet::Restore("Orders", window));
    EXPECT_EQ(window.geometry(), place);

    EXPECT_FALSE(KXSavedWindowParamSet::Load("Never saved"));
    // This place starts 500 pixels past the right edge of the primary screen, so loading it must
    // give nothing.
    KXSavedWindowParamSet::Save("Gone", QRect(screen.right() + 500, screen.top(), 200, 150));
    EXPECT_FALSE(KXSavedWindowParamSet::Load("Gone"));
    // Sizes out of all reason from a damaged profile.
    FPSettingsStore::Get().PutInt(KXSavedWindowParamSet::kSection, "Orders Width", -5);
    // The other numbers of this place are still good from the first save, so one bad number is
    // enough to reject the whole.
    EXPECT_FALSE(KXSavedWindowParamSet::Load("Orders"));
    // The largest 32-bit signed number: a right edge worked out from it in 32 bits would overflow
    // for any left edge above 1.
    FPSettingsStore::Get().PutInt(KXSavedWindowParamSet::kSection, "Orders Width", 0x7FFFFFFF);
    EXPECT_FALSE(KXSavedWindowParamSet::Load("Orders"));
    QWidget untouched;
    // A geometry unlike any saved one, so a failed Restore that still moved the window would show.
    untouched.setGeometry(5, 6, 70, 80);
    EXPECT_FALSE(KXSavedWindowParamSet::Restore("Orders", untouched));
    EXPECT_EQ(untouched.geometry(), QRect(5, 6, 70, 80));
    FPSettingsStore::Install(nullptr);
}

// Records the reports that reach it.
class ReportLog final : public KXWidgetDialog
{
public:
    ReportLog() : KXWidgetDialog(1, nullptr) {}
    // Does not call the base class, so reports end here. The pointer is kept for comparing and is
    // not owned.
    void ReceiveNotification(std::int32_t code, KXControl* control) override
    {
        reports.emplace_back(code, control);
    }
    std::vector<std::pair<std::int32_t, KXControl*>> reports;
};

// Consumes the slider's reports and passes on the rest.
class SliderPane final : public KXContainerControl
{
public:
    using KXContainerControl::KXContainerControl;
    // Returning without calling the base class is what consumes a report. The base call sends it
    // on up.
    void ReceiveNotification(std::int32_t code, KXControl* control) override
    {
        if (code == KXNotification::kSliderMoved) {
            ++consumed;
            return;
        }
        KXContainerControl::ReceiveNotification(code, control);
    }
    int consumed = 0;
};

TEST(KXContainerControlTest, ReportsItDoesNotConsumeGoUpToTheContainerAndTheDialog)
{
    ReportLog dialog;
    QWidget window;
    // The outer container has no container of its own, so what reaches it goes to the dialog.
    KXContainerControl outer(10, &window, nullptr, &dialog);
    // Declared after outer, which is its Qt parent, so it is destroyed first and outer does not
    // try to delete an object on the stack.
    SliderPane inner(11, &outer, &outer, &dialog);
    inner.ReceiveNotification(KXNotification::kSliderMoved, &inner);
    inner.ReceiveNotification(KXNotification::kButtonPressed, &inner);
    EXPECT_EQ(inner.consumed, 1);
    ASSERT_EQ(dialog.reports.size(), 1u);
    EXPECT_EQ(dialog.reports.front().first, KXNotification::kButtonPressed);
    // The sender stays the control that made the report, not the container that passed it on.
    EXPECT_EQ(dialog.reports.front().second, &inner);

    KXControl* replacement = &inner;
    // The pointer goes in set and must come back null, so a caller cannot mistake the old control
    // for a replacement.
    EXPECT_FALSE(outer.CreateReplacementControl(1234, &replacement));
    EXPECT_EQ(replacement, nullptr);
}

TEST(KXContainerControlTest, ItHoldsControlsByIDAndFitsItsChildren)
{
    QWidget window;
    KXContainerControl container(20, &window, nullptr, nullptr);
    auto* child = new KXContainerControl(21, &container, &container, nullptr);
    child->setGeometry(10, 20, 100, 50);
    // The container takes ownership here. The raw pointer is good for the checks until
    // DeleteAllControls and is not used after it.
    container.AddControl(std::unique_ptr<KXControl>(child));
    EXPECT_EQ(container.GetControl(21), child);
    EXPECT_EQ(container.GetControl(22), nullptr);
    container.ResizeToFit();
    // The size runs from the container's own corner to the child's far edges: 10 + 100 by 20 + 50.
    // The gap before the child is kept.
    EXPECT_EQ(container.size(), QSize(110, 70));
    container.DeleteAllControls();
    EXPECT_EQ(container.GetControlCount(), 0u);
    EXPECT_EQ(container.GetControl(21), nullptr);
}
} // namespace
