// The custom controls' registry by class name and the angle control.
#include "frontend/AngleCtrl.h"
#include "frontend/AngleEditWnd.h"
#include "frontend/ControlTestSupport.h"
#include "frontend/DialogItem.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include <numbers>
#include <vector>

namespace
{
// Checks that CustomCtrl makes controls by registered class name, then drives an AngleCtrl with
// mouse events and reads back its angle, its commands and its pixels. The fixture's tests share
// one shown control of 25 by 19 pixels, whose command handler records code and id. Press clicks
// the middle of the control and hands back the edit window, if one opened. Mouse moves sent to
// that window set the angle. Its deletion is deferred, so a test closes it or releases the button
// and then runs the deferred deletes.
TEST(CustomCtrlTest, ARegisteredClassNameMakesItsControlWithTheIdAndAnUnknownNameMakesNothing)
{
    QWidget dialog;
    EXPECT_EQ(CustomCtrl::Create("NoSuchControlClass", &dialog, 5), nullptr);
    EXPECT_FALSE(CustomCtrl::RegisterClass("", [](QWidget* parent) { return new AngleCtrl(parent); }));
    // A refused call must leave no entry behind, so the name is looked up again on the next line.
    EXPECT_FALSE(CustomCtrl::RegisterClass("EmptyMaker", {}));
    EXPECT_FALSE(CustomCtrl::IsClassRegistered("EmptyMaker"));

    ASSERT_TRUE(RegisterAngleCtrlClass());
    CustomCtrl* made = CustomCtrl::Create("FPANGLECTRL", &dialog, 1234);
    // The cast gives null both for an unknown name and for a control of another type, so this one
    // check guards the dereferences below.
    ASSERT_NE(dynamic_cast<AngleCtrl*>(made), nullptr);
    EXPECT_EQ(made->parentWidget(), &dialog);
    EXPECT_EQ(made->GetControlId(), 1234);
    EXPECT_EQ(GetDialogItem(&dialog, 1234), made);
}

class AngleCtrlTest : public ::testing::Test
{
protected:
    AngleCtrlTest()
    {
        // An odd size has a true middle pixel: (12, 9), the point Press clicks and the picture
        // tests measure from.
        control.resize(25, 19);
        control.SetControlId(1700);
        control.SetCommandHandler([this](std::int32_t code, std::int32_t id) { commands.push_back({code, id}); });
        control.show();
    }

    // Returns null when the click opened no window, which the read-only test relies on.
    AngleEditWnd* Press()
    {
        QTest::mouseClick(&control, Qt::LeftButton, Qt::NoModifier, QPoint(12, 9));
        return control.GetEditWindow();
    }

    struct Command
    {
        std::int32_t code;
        std::int32_t id;
    };
    AngleCtrl control;
    std::vector<Command> commands;
};

TEST_F(AngleCtrlTest, DraggingInTheEditWindowSetsTheAngleOfThePointerAroundItsCentre)
{
    struct Case
    {
        const char* name;
        QPoint offset;
        double angle;
    };
    // Zero points up and angles grow anticlockwise, so left is a quarter turn and right is minus a
    // quarter. Straight down comes out as minus pi, not plus pi.
    const Case cases[] = {
        {"up", {0, -10}, 0.0},
        {"left", {-10, 0}, std::numbers::pi / 2},
        {"right", {10, 0}, -std::numbers::pi / 2},
        {"down", {0, 10}, -std::numbers::pi},
        {"up and left", {-10, -10}, std::numbers::pi / 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        commands.clear();
        AngleEditWnd* window = Press();
        ASSERT_NE(window, nullptr);
        // The edit window covers the control grown by 8 pixels on every side.
        EXPECT_EQ(window->geometry(), QRect(control.mapToGlobal(QPoint(0, 0)) - QPoint(8, 8), QSize(41, 35)));
        // The window is 41 by 35, so this is (20, 17): the control's own middle (12, 9) moved by
        // the 8 pixel margin.
        const QPoint centre(window->width() / 2, window->height() / 2);
        SendMouse(window, QEvent::MouseMove, centre + c.offset, Qt::NoButton, Qt::LeftButton);
        EXPECT_TRUE(control.HasAngle());
        EXPECT_NEAR(control.GetAngle(), c.angle, 1e-9);
        // The list was cleared before Press, so opening the window sends no command and one move
        // sends exactly one.
        ASSERT_EQ(commands.size(), 1u);
        EXPECT_EQ(commands[0].code, AngleCtrl::kChangedCode);
        EXPECT_EQ(commands[0].id, 1700);
        SendMouse(window, QEvent::MouseButtonRelease, centre + c.offset, Qt::LeftButton, Qt::NoButton);
        // Until the deferred delete has run, the next case could still find this window.
        RunDeferredDeletes();
        EXPECT_EQ(control.GetEditWindow(), nullptr);
    }
}

TEST_F(AngleCtrlTest, ThePointerExactlyOnTheCentreChangesNothing)
{
    control.SetAngle(1.0);
    AngleEditWnd* window = Press();
    ASSERT_NE(window, nullptr);
    SendMouse(window, QEvent::MouseMove, QPoint(window->width() / 2, window->height() / 2), Qt::NoButton,
              Qt::LeftButton);
    // From the centre the pointer has no direction, so the old angle stays. SetAngle called from
    // code sends no command either, or the list would not be empty.
    EXPECT_DOUBLE_EQ(control.GetAngle(), 1.0);
    EXPECT_TRUE(commands.empty());
    window->close();
    RunDeferredDeletes();
}

TEST_F(AngleCtrlTest, AFreshControlDrawsACircleOfRadiusSevenWithADotAndAnAngleAsALine)
{
    // Radius 7 puts the circle's ends on the middle row at x 5 and x 19, the two pixels tested
    // below.
    EXPECT_EQ(AngleCtrl::DialRadius(QSize(25, 19)), 7);
    const QImage fresh = SavePicture(control, "angle-control-fresh");
    const QPoint centre(12, 9);
    EXPECT_TRUE(IsDark(fresh.pixel(centre)));                     // the dot
    EXPECT_TRUE(IsDark(fresh.pixel(centre + QPoint(7, 0))));      // the circle
    EXPECT_TRUE(IsDark(fresh.pixel(centre + QPoint(-7, 0))));
    EXPECT_FALSE(IsDark(fresh.pixel(centre + QPoint(9, 0))));     // outside it
    EXPECT_EQ(fresh.pixel(centre + QPoint(0, -4)), qRgb(255, 255, 255)); // no line yet

    control.SetAngle(0.0);
    const QImage up = control.grab().toImage();
    EXPECT_TRUE(IsDark(up.pixel(centre + QPoint(0, -4))));        // points up
    EXPECT_FALSE(IsDark(up.pixel(centre + QPoint(-4, 0))));
    control.SetAngle(std::numbers::pi / 2);
    const QImage left = control.grab().toImage();
    EXPECT_TRUE(IsDark(left.pixel(centre + QPoint(-4, 0))));      // points left
}

TEST_F(AngleCtrlTest, AReadOnlyControlIsGreyAndOpensNoEditWindow)
{
    control.SetReadOnly(true);
    const QImage picture = SavePicture(control, "angle-control-read-only");
    const QPoint centre(12, 9);
    // Offset (3, 2) lies inside the circle and clear of the dot, so it shows the fill.
    EXPECT_EQ(picture.pixel(centre + QPoint(3, 2)), qRgb(192, 192, 192));
    // The exact grey is compared because IsDark takes values below 80 and would reject 96.
    EXPECT_EQ(picture.pixel(centre + QPoint(7, 0)), qRgb(96, 96, 96));
    EXPECT_EQ(Press(), nullptr);
    EXPECT_FALSE(control.HasAngle());
}
} // namespace
