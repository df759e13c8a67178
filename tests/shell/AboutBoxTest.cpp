// The about box: its picture with the darkened panel, the credits that stand
// still, scroll one pixel every 18 ms and start again, the program's own
// version line, and the credits' pictures drawn at build time. Two pictures
// of it go to the build folder.
#include <gtest/gtest.h>

#include "foundation/FPContentFolders.h"
#include "mapview/SimpleText.h"
#include "mapview/SimpleText_TextItem.h"
#include "scenario/ScenScenarioHeader.h"
#include "shell/FGAboutBox.h"
#include "shell/FGAnimationTrigger.h"
#include "shell/FGScrollingCreditsControl.h"

#include <QDialog>
#include <QImage>
#include <QTimer>

#include <filesystem>
#include <string>

namespace
{
class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = FPContentFolders::GetContentRoot();
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
        m_box = std::make_unique<FGAboutBox>("Tarvex 2", "Tarvex 2", nullptr);
        m_box->OnInitDialog();
        // The timer is driven by the test, a step at a time.
        m_box->GetTrigger()->GetTimer()->stop();
    }
    void TearDown() override
    {
        m_box.reset();
        FPContentFolders::SetContentRoot(m_previousRoot);
    }

    QImage Picture() const { return m_box->GetWindow()->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    QRect Panel() const { return FGAboutBox::PanelRect(m_box->GetWindow()->size()); }
    void Steps(int count)
    {
        for (int i = 0; i < count; ++i)
            m_box->GetTrigger()->OnTimer(FGAnimationTrigger::kTimerID);
    }

    std::filesystem::path m_previousRoot;
    std::unique_ptr<FGAboutBox> m_box;
};

TEST_F(AboutBoxTest, ThePanelIsAtHalfBrightnessFramedInBlackAndTheRestUnchanged)
{
    const QImage& original = m_box->GetOriginalBackground();
    ASSERT_EQ(original.size(), QSize(1000, 782)) << "the picture drawn at build time is missing";
    const QImage picture = Picture();
    const QRect panel = Panel();
    // Outside the panel, the picture as drawn at build time.
    for (const QPoint at : {QPoint(panel.right() + 40, 100), QPoint(700, 300), QPoint(2, 2)}) {
        EXPECT_EQ(picture.pixel(at), original.pixel(at)) << at.x() << "," << at.y();
    }
    // Inside, each colour halved; on its edge, black.
    for (const QPoint at : {QPoint(40, 40), QPoint(200, panel.bottom() - 10)}) {
        const QRgb before = original.pixel(at);
        EXPECT_EQ(m_box->GetBackground().pixel(at), qRgb(qRed(before) / 2, qGreen(before) / 2, qBlue(before) / 2));
    }
    for (const QPoint at : {panel.topLeft(), QPoint(panel.left(), 300), QPoint(panel.right(), 300), panel.bottomRight()})
        EXPECT_EQ(picture.pixel(at), qRgb(0, 0, 0)) << at.x() << "," << at.y();
    EXPECT_EQ(m_box->GetCredits()->geometry(), panel.adjusted(1, 1, -1, -1));
}

TEST_F(AboutBoxTest, TheCreditsStandFiftyStepsThenMoveUpAPixelEveryEighteenMilliseconds)
{
    FGAboutBox box("Tarvex 2", "Tarvex 2", nullptr);
    box.OnInitDialog();
    QTimer* timer = box.GetTrigger()->GetTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 18);
    EXPECT_EQ(box.GetTrigger()->GetTimerID(), FGAnimationTrigger::kTimerID);

    const QRect panel = Panel().adjusted(1, 1, -1, -1);
    const QImage start = Picture().copy(panel);
    const std::string folder = TARVEX_BUILD_FOLDER;
    EXPECT_TRUE(Picture().save(QString::fromStdString(folder + "/about-box-start.png"), "PNG"));
    // Another timer's tick moves nothing.
    m_box->GetTrigger()->OnTimer(FGAnimationTrigger::kTimerID + 1);
    Steps(50);
    EXPECT_EQ(Picture().copy(panel), start);
    Steps(1);
    const QImage moved = Picture().copy(panel);
    EXPECT_NE(moved, start);
    // The lines moved up one pixel over the panel, which stayed: where text
    // is drawn one step on is where it was one row lower before.
    const QImage ground = m_box->GetBackground().copy(panel);
    const auto inked = [&ground](const QImage& image, int x, int y) { return image.pixel(x, y) != ground.pixel(x, y); };
    int text = 0;
    int shiftedMisses = 0;
    int stillMisses = 0;
    for (int y = 0; y + 1 < panel.height(); ++y)
        for (int x = 0; x < panel.width(); ++x) {
            text += inked(start, x, y + 1) ? 1 : 0;
            shiftedMisses += inked(moved, x, y) != inked(start, x, y + 1) ? 1 : 0;
            stillMisses += inked(moved, x, y) != inked(start, x, y) ? 1 : 0;
        }
    ASSERT_GT(text, 500);
    EXPECT_LT(shiftedMisses, text / 50) << "not moved up by one pixel";
    EXPECT_GT(stillMisses, text / 10);
    Steps(400);
    EXPECT_TRUE(Picture().save(QString::fromStdString(folder + "/about-box-scrolled.png"), "PNG"));
}

TEST_F(AboutBoxTest, TheCreditsStartAgainFromTheBottomAfterTheLastLineHasLeft)
{
    const QRect panel = Panel().adjusted(1, 1, -1, -1);
    const QImage start = Picture().copy(panel);
    SimpleText& text = m_box->GetCredits()->GetText();
    ASSERT_TRUE(m_box->GetCredits()->IsBuilt());
    Steps(text.GetContentHeight() - text.GetScrollPosition());
    // Only the darkened panel is left.
    const QImage empty = Picture().copy(panel);
    const QImage ground = m_box->GetBackground().copy(panel);
    EXPECT_EQ(empty, ground);
    Steps(1);
    EXPECT_EQ(text.GetScrollPosition(), SimpleText::kStartPosition);
    EXPECT_EQ(Picture().copy(panel), start);
}

// The heading after the ten blank lines, the version line the program's own,
// and every picture the credits name drawn at build time (within the limit).
TEST_F(AboutBoxTest, TheCreditsReadTheProgramsVersionAndFindEveryPicture)
{
    (void)Picture();
    const SimpleText& text = m_box->GetCredits()->GetText();
    const auto* heading = dynamic_cast<const SimpleText_TextItem*>(text.GetItem(SimpleText::kBlankLinesBefore));
    const auto* version = dynamic_cast<const SimpleText_TextItem*>(text.GetItem(SimpleText::kBlankLinesBefore + 2));
    ASSERT_TRUE(heading != nullptr && version != nullptr);
    EXPECT_EQ(heading->GetText(), "Tarvex 2");
    const ScenScenarioHeader::Version& program = ScenScenarioHeader::kProgramVersion;
    EXPECT_EQ(version->GetText(), "Version " + std::to_string(program[0]) + "." + std::to_string(program[1]) + "." +
                                      std::to_string(program[2]));
    int named = 0;
    for (const std::string& line : FGAboutBox::GetCreditsList())
        named += !line.empty() && line[0] == 'r' ? 1 : 0;
    EXPECT_GT(named, 0);
    EXPECT_LE(named, SimpleText::kMaxPictures);
    EXPECT_EQ(text.GetPictureCount(), named);
}

// Without its picture the box still opens, on a plain ground, its credits
// missing only their pictures.
TEST(AboutBoxWithoutContentTest, MissingPicturesAreSkipped)
{
    const std::filesystem::path previous = FPContentFolders::GetContentRoot();
    FPContentFolders::SetContentRoot("/nonexistent-content-root");
    {
        FGAboutBox box("Tarvex 2", "Tarvex 2", nullptr);
        box.OnInitDialog();
        EXPECT_EQ(box.GetOriginalBackground().size(), QSize(1000, 782));
        (void)box.GetWindow()->grab();
        EXPECT_TRUE(box.GetCredits()->IsBuilt());
        EXPECT_EQ(box.GetCredits()->GetText().GetPictureCount(), 0);
    }
    FPContentFolders::SetContentRoot(previous);
}
} // namespace
