/*
 * The tests swap the application's main window through a dialog parent and check which window is
 * in place after each step. The main window is shared by the whole application, so each test sets
 * it first and clears it before its local windows go away.
 */
#include "foundation/DialogParent.h"

#include "TestApplication.h"
#include "platform/PlatformWindow.h"

#include <gtest/gtest.h>

namespace
{
class DialogParentWindow final : public PlatformWindow
{
};

TEST(DialogParentTest, TwoMakesThenOneRestoreGiveBackTheFirstMainWindow)
{
    TestApplication application;
    DialogParentWindow main;
    DialogParentWindow setup;
    DialogParentWindow inner;
    FPApplication::SetMainWindow(&main);
    DialogParent parent;
    parent.MakeMainWindow(&setup);
    EXPECT_EQ(FPApplication::GetMainWindow(), &setup);
    // The second make must not replace the remembered window, or the restore would give back setup
    // instead of main.
    parent.MakeMainWindow(&inner);
    EXPECT_EQ(FPApplication::GetMainWindow(), &inner);
    parent.RestoreMainWindow();
    EXPECT_EQ(FPApplication::GetMainWindow(), &main);
    // A second restore has nothing to give back.
    FPApplication::SetMainWindow(&setup);
    parent.RestoreMainWindow();
    EXPECT_EQ(FPApplication::GetMainWindow(), &setup);
    FPApplication::SetMainWindow(nullptr);
}

TEST(DialogParentTest, ADialogLeftWithoutRestoringGivesTheMainWindowBackAsItGoes)
{
    TestApplication application;
    DialogParentWindow main;
    DialogParentWindow setup;
    FPApplication::SetMainWindow(&main);
    {
        // The inner scope ends without a restore, leaving the destructor to do it.
        DialogParent parent;
        parent.MakeMainWindow(&setup);
    }
    EXPECT_EQ(FPApplication::GetMainWindow(), &main);
    FPApplication::SetMainWindow(nullptr);
}
} // namespace
