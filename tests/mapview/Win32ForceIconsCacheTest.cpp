// The rendered unit icons the map keeps: an icon drawn again is the same
// picture found again (never another unit's), and a cache at its limit
// starts over instead of growing.
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/Win32ForceIcons.h"

#include "foundation/FPContentFolders.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <filesystem>
#include <string>

namespace {

// The name alone makes each unit different, since the icon value repeats every four: units 1 and 5
// both get 4 and differ only in their names. A cache that left the name out of its key would mix
// them up.
ForceIconUnitValues CacheUnit(int index)
{
    ForceIconUnitValues unit;
    unit.colours = {FPColor(0x0040A040), FPColor(0x0080E080), FPColor(0x00205020), FPColor(0x00000000),
                    FPColor(0x00FFFFFF), FPColor(0x00000000)};
    unit.icon.SetValue(0, 3 + index % 4);
    unit.shortName = std::to_string(index);
    return unit;
}

// Each call draws at the same point on a fresh blue picture, so two results for one unit can be
// compared whole, whether the icon was rendered or found again.
QImage DrawnAlone(Win32ForceIcons& icons, const ForceIconUnitValues& unit)
{
    QImage target(40, 40, QImage::Format_RGB32);
    target.fill(qRgb(0, 0, 255));
    QPainter dc(&target);
    icons.DrawIcon(dc, QPoint(2, 2), unit, ForceIconDrawParams());
    return target;
}

class Win32ForceIconsCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousRoot = FPContentFolders::GetContentRoot();
        FPContentFolders::SetContentRoot(TARVEX_TEST_CONTENT_ROOT);
    }
    void TearDown() override { FPContentFolders::SetContentRoot(m_previousRoot); }

    std::filesystem::path m_previousRoot;
};

TEST_F(Win32ForceIconsCacheTest, EveryIconIsFoundAgainAsItsOwnPicture)
{
    Win32ForceIcons icons;
    std::vector<QImage> first;
    for (int i = 0; i < 40; ++i)
        first.push_back(DrawnAlone(icons, CacheUnit(i)));
    ASSERT_TRUE(icons.GetError().empty()) << icons.GetError();
    EXPECT_EQ(icons.GetIconCacheSize(), 40u);
    EXPECT_NE(first[1], first[2]) << "two names, one picture";
    // Found again in reverse order: each the picture it was, nothing rendered anew.
    for (int i = 39; i >= 0; --i)
        EXPECT_EQ(DrawnAlone(icons, CacheUnit(i)), first[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(icons.GetIconCacheSize(), 40u);
}

TEST_F(Win32ForceIconsCacheTest, AFullCacheStartsOverAndStillDrawsEveryIcon)
{
    Win32ForceIcons icons;
    const QImage early = DrawnAlone(icons, CacheUnit(0));
    // Unit 0 is already in the cache, so starting at 1 fills it to exactly the limit without
    // passing it.
    for (int i = 1; i < static_cast<int>(Win32ForceIcons::kIconCacheLimit); ++i)
        DrawnAlone(icons, CacheUnit(i));
    EXPECT_EQ(icons.GetIconCacheSize(), Win32ForceIcons::kIconCacheLimit);
    // One more new icon empties the cache and is then stored itself, which leaves a size of 1.
    // Unit 0 went with the rest, so drawing it again renders it anew, gives the same picture and
    // brings the size to 2.
    DrawnAlone(icons, CacheUnit(static_cast<int>(Win32ForceIcons::kIconCacheLimit)));
    EXPECT_EQ(icons.GetIconCacheSize(), 1u);
    EXPECT_EQ(DrawnAlone(icons, CacheUnit(0)), early);
    EXPECT_EQ(icons.GetIconCacheSize(), 2u);
}

}  // namespace
