#include <gtest/gtest.h>

#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/VersionLabel.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32MapView.h"

#include <QImage>

#include <string>

namespace
{
class VersionLabelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_previousRoot = FPContentFolders::GetContentRoot();
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
    }
    void TearDown() override { FPContentFolders::SetContentRoot(m_previousRoot); }
    std::filesystem::path m_previousRoot;
};

TEST_F(VersionLabelTest, TheTextIsTheProgramsVersionAndItsBoxIsTwoWiderThanTheText)
{
    EXPECT_STREQ(GetVersionText(), "5.1.31");
    EXPECT_EQ(GetVersionLabelWidth(), Win32ForceIcons::GetTextWidth("5.1.31") + 2);
}

// After every full redraw of the view's back buffer the label sits in its
// box in the bottom right corner, in black, in the symbols' bitmap font;
// nothing of it spills out of the box.
TEST_F(VersionLabelTest, TheMapViewDrawsTheLabelInBlackInItsBoxAfterEachRedraw)
{
    FPMapViewOptions options;
    for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
        Win32MapView view(&options);
        view.resize(size);
        const QImage picture = view.grab().toImage();
        picture.save(QString("%1/map-view-version-label-%2.png").arg(TARVEX_BUILD_FOLDER).arg(size.width()), "PNG");
        const QPoint at = Win32MapView::GetVersionLabelPoint(size);
        EXPECT_EQ(at, QPoint(size.width() - 2 - GetVersionLabelWidth(), size.height() - 10));
        const QRect box(at, QSize(GetVersionLabelWidth(), kVersionLabelHeight));
        int black = 0;
        int other = 0;
        for (int y = box.top() - 6; y < size.height(); ++y)
            for (int x = box.left() - 6; x < size.width(); ++x) {
                const QRgb pixel = picture.pixel(x, y) & 0xFFFFFF;
                if (pixel == 0) {
                    ++black;
                    EXPECT_TRUE(box.contains(x, y)) << x << "," << y;
                } else if (pixel != (Win32MapView::kMarginColour & 0xFFFFFF)) {
                    ++other;
                }
            }
        // The glyphs leave black in the box.
        EXPECT_GT(black, 10);
        EXPECT_EQ(other, 0);
    }
}
} // namespace
