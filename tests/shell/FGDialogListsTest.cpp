#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include "foundation/FPUIOptions.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGDialogLists.h"
#include "shell/FGFloatingDialog.h"

#include <memory>
#include <vector>

namespace dialog_lists_test
{
// A floating dialog that records how it was shown and hidden.
class RecordingDialog final : public FGFloatingDialog
{
public:
    RecordingDialog(std::int32_t type, const char* key = nullptr, int* deaths = nullptr)
        : FGFloatingDialog(type, key, nullptr), m_deaths(deaths)
    {
        setFixedSize(200, 120);
    }
    ~RecordingDialog() override
    {
        if (m_deaths != nullptr)
            ++*m_deaths;
    }
    void ShowDialog(bool followSelection) override
    {
        shows.push_back(followSelection);
        FGFloatingDialog::ShowDialog(followSelection);
    }
    void Hide(bool destroyControls) override
    {
        ++hides;
        FGFloatingDialog::Hide(destroyControls);
    }
    std::vector<bool> shows;
    int hides = 0;

private:
    int* m_deaths;
};

class FGDialogListsTest : public ::testing::Test
{
protected:
    void SetUp() override { FPSettingsStore::Install(nullptr); }
    void TearDown() override { FPSettingsStore::Install(nullptr); }
};

TEST_F(FGDialogListsTest, ActivateAndCloseMoveOnlyBetweenTheListsTheyLookAt)
{
    FGDialogLists lists;
    RecordingDialog shown(1);
    RecordingDialog hidden(2);
    RecordingDialog closed(3);
    RecordingDialog unlisted(4);
    lists.Add(&shown, FGDialogLists::kShown);
    lists.Add(&hidden, FGDialogLists::kHidden);
    lists.Add(&closed, FGDialogLists::kClosed);
    lists.Add(&unlisted, 3); // no such status: listed nowhere

    EXPECT_FALSE(lists.Activate(&unlisted));
    EXPECT_FALSE(lists.IsShown(&unlisted));
    EXPECT_FALSE(lists.Close(&unlisted));
    EXPECT_FALSE(lists.IsClosed(&unlisted));
    EXPECT_FALSE(lists.Activate(&shown));
    EXPECT_FALSE(lists.Close(&closed));

    // A shown dialog closed and activated again comes back at the back.
    RecordingDialog second(5);
    lists.AddShown(&second);
    EXPECT_TRUE(lists.Close(&shown));
    EXPECT_TRUE(lists.IsClosed(&shown));
    EXPECT_FALSE(lists.IsShown(&shown));
    EXPECT_TRUE(lists.Activate(&shown));
    EXPECT_EQ(lists.GetShown(), (std::vector<FGFloatingDialog*>{&second, &shown}));
    // A hidden one is activated (and closed) before a closed one is looked at.
    EXPECT_TRUE(lists.Close(&hidden));
    EXPECT_EQ(lists.GetClosed(), (std::vector<FGFloatingDialog*>{&closed, &hidden}));
    EXPECT_TRUE(lists.GetHidden().empty());
    lists.Remove(&shown);
    lists.Remove(&second);
    lists.Remove(&hidden);
    lists.Remove(&closed);
}

TEST_F(FGDialogListsTest, SavedStatusIsTheLastWrittenOfShownHiddenClosed)
{
    int deaths = 0;
    FGDialogLists lists;
    // The registered force data dialog is closed, an extra copy still shown:
    // the closed one is written last and holds.
    lists.AddShown(new RecordingDialog(12, nullptr, &deaths));
    lists.AddClosed(new RecordingDialog(12, nullptr, &deaths));
    // A closed extra copy overrides a shown task edit dialog too.
    lists.AddShown(new RecordingDialog(13, nullptr, &deaths));
    lists.AddClosed(new RecordingDialog(13, nullptr, &deaths));
    lists.AddHidden(new RecordingDialog(6, nullptr, &deaths));
    lists.AddShown(new RecordingDialog(1, nullptr, &deaths));
    lists.SaveStatus();
    EXPECT_EQ(GetUIOptionInt(12), FGDialogLists::kClosed);
    EXPECT_EQ(GetUIOptionInt(13), FGDialogLists::kClosed);
    EXPECT_EQ(GetUIOptionInt(6), FGDialogLists::kHidden);
    EXPECT_EQ(GetUIOptionInt(1), FGDialogLists::kShown);
    // A type never written reads as closed.
    EXPECT_EQ(GetUIOptionInt(9), FGDialogLists::kClosed);
    // The lists delete what they still hold when they go.
    lists.CloseAll();
    EXPECT_EQ(lists.GetClosed().size(), 6u);
    lists.DeleteClosed();
    EXPECT_EQ(deaths, 6);
    EXPECT_TRUE(lists.GetClosed().empty());
}

TEST_F(FGDialogListsTest, HidingAllAndRestoringBringsBackExactlyThoseWithTheSelectionFlag)
{
    FGDialogLists lists;
    RecordingDialog crossing(15);
    RecordingDialog force(12);
    RecordingDialog log(6);
    RecordingDialog closed(9);
    lists.AddShown(&crossing);
    lists.AddShown(&force);
    lists.AddShown(&log);
    lists.AddClosed(&closed);
    lists.ShowAll();
    // The crossing data dialog does not follow the selection; force data does.
    EXPECT_EQ(crossing.shows, std::vector<bool>{false});
    EXPECT_EQ(force.shows, std::vector<bool>{true});
    EXPECT_EQ(log.shows, std::vector<bool>{false});
    EXPECT_TRUE(closed.shows.empty());
    EXPECT_TRUE(log.isVisible());

    lists.HideAll();
    EXPECT_TRUE(lists.GetShown().empty());
    EXPECT_EQ(lists.GetHidden(), (std::vector<FGFloatingDialog*>{&crossing, &force, &log}));
    EXPECT_FALSE(log.isVisible());
    EXPECT_EQ(log.hides, 1);

    QWidget delegate;
    lists.RestoreHidden(&delegate);
    EXPECT_EQ(lists.GetShown(), (std::vector<FGFloatingDialog*>{&crossing, &force, &log}));
    EXPECT_TRUE(lists.GetHidden().empty());
    EXPECT_EQ(crossing.shows, (std::vector<bool>{false, false}));
    EXPECT_EQ(force.shows, (std::vector<bool>{true, true}));
    EXPECT_EQ(force.GetDelegate(), &delegate);
    EXPECT_TRUE(force.isVisible());
    EXPECT_TRUE(closed.shows.empty());
    lists.Remove(&crossing);
    lists.Remove(&force);
    lists.Remove(&log);
    lists.Remove(&closed);
}

TEST(FGFloatingDialogPlaceTest, ARememberedPlaceIsUsedOnlyWhereAScreenShowsItsTitleStrip)
{
    const std::vector<QRect> screens = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1024)};
    const QSize size(300, 200);
    const QPoint fallback(40, 40);
    struct Case
    {
        QPoint stored;
        QPoint expected;
    };
    const Case cases[] = {
        {QPoint(100, 100), QPoint(100, 100)},     // on the first screen
        {QPoint(2500, 900), QPoint(2500, 900)},   // on the second
        {QPoint(1800, 500), QPoint(1800, 500)},   // across both
        {QPoint(1900, 1070), fallback},           // too little strip shows
        {QPoint(-280, 100), fallback},            // off the left edge but for 20 pixels
        {QPoint(-200, 100), QPoint(-200, 100)},   // 100 pixels still show
        {QPoint(5000, 100), fallback},            // a screen that is gone
        {QPoint(100, -40), fallback},             // above every screen
        {QPoint(2147483000, 2147483000), fallback},
        {QPoint(-2147483647 - 1, 0), fallback},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FGFloatingDialog::PlaceOnScreens(c.stored, size, screens, fallback), c.expected)
            << c.stored.x() << ", " << c.stored.y();
}

TEST_F(FGDialogListsTest, ADialogComesBackWhereItWasHiddenAndNotOffTheScreens)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place = screen.topLeft() + QPoint(130, 90);
    {
        RecordingDialog dialog(8, "Scenario Briefing Position");
        dialog.ShowDialog(false);
        dialog.SetPlacement(place);
        dialog.Hide(true);
    }
    std::int32_t x = 0;
    std::int32_t y = 0;
    GetProfilePoint(kUIOptionsSection, "Scenario Briefing Position", x, y);
    EXPECT_EQ(QPoint(x, y), place);
    {
        RecordingDialog again(8, "Scenario Briefing Position");
        again.ShowDialog(false);
        EXPECT_EQ(again.GetPlacement(), place);
        again.Hide(true);
    }
    // A place no screen shows: the dialog comes up on the screen.
    PutUIOptionPoint(kUIOptionsSection, "Scenario Briefing Position", screen.right() + 4000, 20);
    RecordingDialog lost(8, "Scenario Briefing Position");
    lost.ShowDialog(false);
    EXPECT_TRUE(screen.contains(lost.GetPlacement())) << lost.GetPlacement().x() << ", " << lost.GetPlacement().y();
    lost.Hide(true);
}
} // namespace dialog_lists_test
