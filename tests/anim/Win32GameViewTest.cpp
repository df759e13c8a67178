/*
 * Checks two behaviours of the view: which imagery variant a sun state selects, and whether
 * animation objects end up on the painted picture. The drawing test gives a manager to the view,
 * adds one visible and one hidden dot, renders into an image in memory and reads back single
 * pixels. Expected positions come from the view's own map-to-client conversion.
 */
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimRefreshContext.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "anim/Win32GameView.h"
#include "events/ScenWeatherConditions.h"
#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

// A red dot at a map point, drawn through the context like any unit.
class DotObject : public GameAnimObject {
public:
    explicit DotObject(FPPoint<int32_t> where) : m_where(where) {}
    bool Draw(GameAnimRefreshContext& context) override
    {
        // The low byte of the colour is red: 0x0000FF must read back as QColor(255, 0, 0) in the
        // drawing test.
        context.DrawFilledCircleInPixels(m_where, FPColor(0x0000FFu), FPColor(0x0000FFu), 2, 1);
        return true;
    }
    void Animate() override {}
    void Reset() override {}

private:
    FPPoint<int32_t> m_where;
};

TEST(Win32GameViewTest, SunStateChoosesTheImageryVariant)
{
    struct Case {
        int32_t sun;
        int variant;
    };
    // Dawn and dusk share variant 1; sunrise, high sun and sunset share 0; only no sun gives 2.
    const Case cases[] = {{ScenWeatherConditions::kSunNone, 2},    {ScenWeatherConditions::kSunSunrise, 0},
                          {ScenWeatherConditions::kSunDawn, 1},    {ScenWeatherConditions::kSunHigh, 0},
                          {ScenWeatherConditions::kSunDusk, 1},    {ScenWeatherConditions::kSunSunset, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Win32GameView::GetImageryVariantForSun(c.sun), c.variant) << "sun " << c.sun;
}

TEST(Win32GameViewTest, AnimationObjectsAreDrawnOverTheMapAtTheirClientPixels)
{
    GameAnimManager manager;
    // Without a map the view shows margins only; the map origin is the
    // centring of an empty map, so the object lands where the view says.
    FPMapViewOptions options;
    // Declared after the manager and options, so it is destroyed before the objects whose
    // addresses it receives.
    Win32GameView view(&options);
    view.SetAnimManager(&manager);
    view.resize(400, 300);
    view.SetZoomAndScroll(2, QPoint(0, 0));
    const FPPoint<int32_t> where(400, 200);
    manager.Add(new DotObject(where), 0);
    auto* hidden = new DotObject(FPPoint<int32_t>(800, 200));
    hidden->Hide();
    manager.Add(hidden, 0);
    QImage image(400, 300, QImage::Format_RGB32);
    // A known black background means a red pixel can only come from the render below.
    image.fill(Qt::black);
    view.render(&image);
    const QPoint pixel = view.MapToClient(where);
    // Stops the test here if the dot falls outside the image, where pixelColor has no valid pixel
    // to read.
    ASSERT_TRUE(QRect(0, 0, 400, 300).contains(pixel));
    EXPECT_EQ(image.pixelColor(pixel), QColor(255, 0, 0));
    const QPoint hiddenPixel = view.MapToClient(FPPoint<int32_t>(800, 200));
    EXPECT_NE(image.pixelColor(hiddenPixel), QColor(255, 0, 0));
}

}  // namespace
