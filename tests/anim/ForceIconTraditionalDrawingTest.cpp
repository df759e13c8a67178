/*
 * Checks the geometry, pixels and culling of the traditional icon drawing. The footprint tests
 * first compare the computed corners with the requested size, then sample the drawn sides between
 * those same corners. Culling is tested with centres just inside and just outside each edge of the
 * view, and the last test compares selected and unselected icons. Map positions are in metres, and
 * the zoom level sets how many of them make a pixel.
 */
#include "anim/ForceIconTraditionalDrawing.h"
#include "anim/IForceIconRenderer.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"

#include "foundation/FPMapViewOptions.h"
#include "foundation/FPMath.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

// Neither black nor yellow, so an untouched pixel can't pass for a drawn one.
constexpr QRgb kFootprintGround = qRgb(40, 90, 40);

// An image with a painter and a context open on it from construction. Call Finish before reading
// pixels: it drops the context first, because that holds the painter's address, then ends the
// painting.
struct FootprintCanvas {
    explicit FootprintCanvas(int zoom) : image(200, 200, QImage::Format_RGB32)
    {
        image.fill(kFootprintGround);
        options.SetZoomLevel(static_cast<int16_t>(zoom));
        painter.begin(&image);
        context = std::make_unique<Win32GameAnimRefreshContext>(&painter, QPoint(0, 0), &options);
    }
    QImage Finish()
    {
        context.reset();
        painter.end();
        return image;
    }
    // Members are destroyed in reverse order, so the context and the painter go before the options
    // and the image they were given.
    QImage image;
    FPMapViewOptions options;
    QPainter painter;
    std::unique_ptr<Win32GameAnimRefreshContext> context;
};

double Distance(const FPPoint<int32_t>& a, const FPPoint<int32_t>& b)
{
    // Converting to double before subtracting keeps the difference from overflowing int32_t.
    return std::hypot(double(a.x) - b.x, double(a.y) - b.y);
}

TEST(ForceIconTraditionalDrawingTest, FootprintCornersSpanDepthAlongAndFrontageAcrossTheFacing)
{
    const FPPoint<int32_t> centre(5000, 7000);
    // The fixed-point sine and cosine are good to about one per cent.
    for (const CPodFloat facing : {CPodFloat(0), CPodFloat(1), FPPi / 2, CPodFloat(-2.5)}) {
        const auto corners = ForceIconTraditionalDrawing::GetFootprintCorners(centre, 400, 200, facing);
        // The 200 comes back as sides 0-1 and 2-3, the 400 as side 1-2. One per cent of 400 is 4,
        // hence the tolerance of 5.
        EXPECT_NEAR(Distance(corners[0], corners[1]), 200, 5) << facing.ToDouble();
        EXPECT_NEAR(Distance(corners[1], corners[2]), 400, 5) << facing.ToDouble();
        EXPECT_NEAR(Distance(corners[2], corners[3]), 200, 5) << facing.ToDouble();
        // Centred on the location.
        EXPECT_NEAR((corners[0].x + corners[2].x) / 2.0, centre.x, 1);
        // Corners 0 and 2 are diagonally opposite, so their midpoint is the centre. The tolerance
        // of 1 allows for whole-metre corners.
        EXPECT_NEAR((corners[0].y + corners[2].y) / 2.0, centre.y, 1);
    }
}

TEST(ForceIconTraditionalDrawingTest, BoxFootprintIsOpenAtTheRearAndIgnoresTheIconShift)
{
    // Facing pi/2 at zoom 2: corners 100 m (25 pixels) from the centre (400, 400) m = (100, 100) px.
    FootprintCanvas canvas(2);
    const FPPoint<int32_t> centre(400, 400);
    const auto corners = ForceIconTraditionalDrawing::GetFootprintCorners(centre, 200, 200, FPPi / 2);
    {
        GameAnimSetDrawOffset iconShift(*canvas.context, -18, -16);
        ForceIconTraditionalDrawing::DrawBoxFootprint(*canvas.context, centre, 200, 200, FPPi / 2);
        int x = 0;
        int y = 0;
        canvas.context->GetDrawOffset(x, y);
        // The offset is read while the icon shift is still in force: drawing the footprint must
        // leave it as it was.
        EXPECT_EQ(x, -18);
        EXPECT_EQ(y, -16);
    }
    const QImage image = canvas.Finish();
    // At zoom 2 a pixel is 4 metres, so the shift by 2 turns 400 m into pixel 100.
    const auto pixel = [](const FPPoint<int32_t>& p) { return QPoint(p.x >> 2, p.y >> 2); };
    // Sampling halfway along a side keeps clear of the corners, where a neighbouring side's line
    // could colour the pixel.
    const auto midpoint = [&](int a, int b) { return (pixel(corners[a]) + pixel(corners[b])) / 2; };
    // Three sides are drawn in yellow over black; the rear side between the last and first corner is not.
    for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}, std::pair{2, 3}})
        EXPECT_EQ(image.pixel(midpoint(a, b)), qRgb(255, 255, 0)) << a << "-" << b;
    EXPECT_EQ(image.pixel(midpoint(3, 0)), kFootprintGround);
}

TEST(ForceIconTraditionalDrawingTest, CullingUsesThePixelHalfSizeInBothDirections)
{
    // The view is 200 x 200 pixels at zoom 3; the half size is the large icon's.
    FootprintCanvas canvas(3);
    canvas.painter.setClipRect(QRect(0, 0, 200, 200));
    const QSize half(18, 16);
    struct CullCase {
        QPoint centre; // in view pixels
        bool visible;
    };
    // The half size is 18 wide and 16 high. A centre at y -10 reaches down to 6 and shows, while
    // one at -17 reaches only -1 and is culled. With width and height swapped, -17 would reach 1
    // and wrongly count as visible, so these cases also tell the two apart.
    for (const CullCase& c : {CullCase{{100, 100}, true}, CullCase{{100, -10}, true}, CullCase{{100, 214}, true},
                              CullCase{{-15, 50}, true}, CullCase{{100, -17}, false}, CullCase{{100, 217}, false},
                              CullCase{{-19, 50}, false}, CullCase{{219, 50}, false}}) {
        // At zoom 3 a pixel is 8 metres, so view pixel -10 becomes -80 m.
        const FPPoint<int32_t> location(c.centre.x() * 8, c.centre.y() * 8);
        EXPECT_EQ(IForceIconRenderer::IsViewRectVisible(*canvas.context, location, half), c.visible)
            << c.centre.x() << "," << c.centre.y();
    }
    canvas.Finish();
}

TEST(ForceIconTraditionalDrawingTest, SelectedNormalIconIsTheFullIconAndNothingDrawsWithoutAPainter)
{
    FPMapViewOptions view;
    view.ToggleExtendedIconInfo();
    view.SetZoomLevel(1);
    ForceIconUnitValues values;
    ForceIconDrawParams params;
    params.viewOptions = &view;
    // Only the extended column reaches x 37: the full icon's, drawn for a selected unit.
    for (const bool selected : {false, true}) {
        QImage image(100, 60, QImage::Format_RGB32);
        image.fill(kFootprintGround);
        {
            // The painter must be gone before the pixels are read below.
            QPainter painter(&image);
            Win32GameAnimRefreshContext context(&painter, QPoint(0, 0), &view);
            params.selected = selected ? 1 : 0;
            ForceIconTraditionalDrawing::DrawIcon(context, values, FPPoint<int32_t>(0, 0), params,
                                                  ForceIconTraditionalDrawing::IconForm::Normal);
        }
        EXPECT_EQ(image.pixel(37, 2) == qRgb(0, 0, 0), selected) << selected;
        // Black in both passes, which shows that the unselected icon was drawn too and lacks only
        // the extended column.
        EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
    }
    // Nothing is compared here: the test passes if drawing with a null painter simply returns.
    Win32GameAnimRefreshContext noPainter(nullptr, QPoint(0, 0), &view);
    ForceIconTraditionalDrawing::DrawIcon(noPainter, values, FPPoint<int32_t>(0, 0), params,
                                          ForceIconTraditionalDrawing::IconForm::Large);
}

}  // namespace
