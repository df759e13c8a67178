// The sample game's units in the three symbol styles at two zoom levels:
// pictures saved to the build folder, each held to a company's symbol at
// its place on the map; and the style a new game's view takes from the
// profile.

#include <gtest/gtest.h>

#include "GameWindowTestSupport.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include "anim/GameAnimForceObject.h"
#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMapViewOptions.h"
#include "headless/HeadlessPlan.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapView.h"
#include "platform/FPSettingsStore.h"
#include "shell/FGGameWindow.h"
#include "shell/Win32GameDocument.h"

#include <cstdint>
#include <optional>
#include <string>

namespace
{
using UnitStylesTest = game_window_test::ShellTest;

bool UnitStylesNear(const QImage& image, QPoint p, QRgb colour, int reach, int tolerance)
{
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint q = p + QPoint(dx, dy);
            if (!image.valid(q))
                continue;
            const QRgb pixel = image.pixel(q);
            if (std::abs(qRed(pixel) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(pixel) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(pixel) - qBlue(colour)) <= tolerance)
                return true;
        }
    }
    return false;
}

// A new game's view takes the profile's icon style; a value no style has
// reads as the traditional one.
TEST(UnitStylesProfileTest, TheViewsIconStyleComesFromTheProfile)
{
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t read;
    } const cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {2, 2}, {3, 0}, {7, 0}, {-1, 0}};
    for (const Case& c : cases) {
        FPSettingsStore::Install(nullptr);
        if (c.stored)
            FPSettingsStore::Get().PutInt(Win32GameDocument::kViewOptionsSection, Win32GameDocument::kIconStyleKey,
                                          *c.stored);
        EXPECT_EQ(Win32GameDocument::ReadIconStyle(), c.read) << c.stored.value_or(-99);
    }
    FPSettingsStore::Install(nullptr);
}

// Each style at 8 and 16 metres a pixel, the view on A Company: its symbol
// (normal size, the sample's own side's light blue inside a black frame, or
// the traditional box around the unit's pixel) where the model puts it.
TEST_F(UnitStylesTest, TheSampleIsDrawnInEachStyleAtTwoZoomLevels)
{
    // A profile of the test's own, in memory.
    FPSettingsStore::Install(nullptr);
    FPSettingsStore::Get().PutInt(Win32GameDocument::kViewOptionsSection, Win32GameDocument::kIconStyleKey, 2);
    OpenFirstScenario();
    FPMapViewOptions& options = m_window->GetMapFrame()->GetOptions();
    EXPECT_EQ(options.GetIconStyle(), 2) << "the profile's style";
    FPSettingsStore::Get().PutInt(Win32GameDocument::kViewOptionsSection, Win32GameDocument::kIconStyleKey, 0);
    const std::vector<ScenRealForce*> found = HeadlessPlan::FindUnits(*m_document, "A Company");
    ASSERT_EQ(found.size(), 1u);
    FPPoint<std::int32_t> location;
    {
        std::lock_guard<std::mutex> lock(m_document->GetEventThread()->GetStateLock());
        location = found[0]->GetLocation();
    }
    const auto* object = dynamic_cast<const GameAnimForceObject*>(found[0]->GetAnimForce());
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetDisplayLocation(), location);
    const QSize size(1280, 800);
    m_control->resize(size);
    m_window->resize(size);
    ASSERT_TRUE(QTest::qWaitFor([this, size] { return m_window->size() == size; }, 5000));
    const QRgb ownFill = qRgb(0x80, 0xE0, 0xFF);
    static const char* const kNames[] = {"traditional", "app6", "2525c"};
    for (int style : {0, 1, 2}) {
        for (int level : {3, 4}) {
            SCOPED_TRACE("style " + std::to_string(style) + " zoom " + std::to_string(level));
            options.SetIconStyle(style);
            Win32MapView* view = m_window->GetMapView();
            view->ZoomToCentreOn(level, location);
            view->Invalidate();
            const QImage picture = m_window->grab().toImage().convertToFormat(QImage::Format_RGB32);
            const std::string file = std::string(TARVEX_BUILD_FOLDER) + "/unit-styles-" + kNames[style] + "-zoom" +
                                     std::to_string(level) + ".png";
            EXPECT_TRUE(picture.save(QString::fromStdString(file), "PNG")) << file;
            const QPoint unit = view->mapTo(m_window, QPoint(0, 0)) + view->MapToClient(location);
            if (style == 0) {
                // The traditional box in the side's colour around the unit's pixel.
                EXPECT_TRUE(UnitStylesNear(picture, unit, ownFill, 6, 24));
                continue;
            }
            // The normal symbol, 36 pixels wide: its fill just inside the
            // frame's left edge and its black frame at the edge, the ground
            // outside it.
            EXPECT_TRUE(UnitStylesNear(picture, unit + QPoint(-14, 0), ownFill, 2, 24));
            EXPECT_TRUE(UnitStylesNear(picture, unit + QPoint(-17, 0), qRgb(0, 0, 0), 1, 40));
            EXPECT_FALSE(UnitStylesNear(picture, unit + QPoint(-22, 0), ownFill, 1, 24));
        }
    }
    options.SetIconStyle(0);
}
} // namespace
