/*
 * Checks how the style selector and the traditional renderer behave, mostly by drawing into small
 * images and comparing pixels. DrawWithStyle paints one default unit through the shared selector,
 * and the tests compare its images with the plain ground or with each other. The renderer's
 * colours are also asked for directly, without drawing.
 */
#include "anim/ForceIconStyleSelector.h"
#include "anim/ForceIconRendererTraditional.h"
#include "anim/GameAnimForceData.h"
#include "anim/Win32GameAnimRefreshContext.h"

#include "mapview/ForceIconColours.h"
#include "mapview/ForceIconDrawParams.h"
#include "mapview/SingletonInstanceException.h"

#include "foundation/FPMapViewOptions.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace {

constexpr QRgb kRendererGround = qRgb(30, 30, 30);

QImage DrawWithStyle(int style, bool footprint, bool rounded)
{
    FPMapViewOptions view;
    view.SetZoomLevel(1);
    QImage image(120, 120, QImage::Format_RGB32);
    image.fill(kRendererGround);
    {
        // The painter and the context built on it end with this block, so painting is over before
        // the image is returned.
        QPainter painter(&image);
        Win32GameAnimRefreshContext context(&painter, QPoint(-40, -40), &view);
        GameAnimForceData data; // at the map origin: view pixel (40, 40)
        ForceIconDrawParams params;
        params.viewOptions = &view;
        ForceIconStyleSelector& selector = GetForceIconStyleSelector();
        selector.SetStyle(style);
        if (!footprint)
            selector.DrawNormal(context, data, params);
        else if (rounded)
            selector.DrawRoundedFootprintOutline(context, data, params);
        else
            selector.DrawBoxFootprintOutline(context, data, params);
        // The selector outlives this call, so style 0 is put back for whatever uses it next.
        selector.SetStyle(0);
    }
    return image;
}

TEST(ForceIconRendererTraditionalTest, OnlyOneRendererMayExist)
{
    ForceIconRendererTraditional& renderer = ForceIconStyleSelector::GetTraditionalRenderer();
    EXPECT_EQ(&renderer, ForceIconRendererTraditional::GetInstancePointer());
    // The selector's renderer already exists here, so constructing another must throw. The next
    // check shows that the failed attempt left the first one in place.
    EXPECT_THROW(ForceIconRendererTraditional second, SingletonInstanceException);
    EXPECT_EQ(&ForceIconStyleSelector::GetTraditionalRenderer(), &renderer);
}

TEST(ForceIconRendererTraditionalTest, StyleZeroDrawsTheIconAtTheViewPointAndUnknownStylesNothing)
{
    const QImage traditional = DrawWithStyle(0, false, false);
    EXPECT_EQ(traditional.pixel(41, 40), qRgb(0, 0, 0)); // the box's top outline
    // One pixel left of the view point stays ground, which pins the icon's left edge.
    EXPECT_EQ(traditional.pixel(39, 40), kRendererGround);
    for (int style : {3, -1}) {
        QImage empty(120, 120, QImage::Format_RGB32);
        empty.fill(kRendererGround);
        EXPECT_EQ(DrawWithStyle(style, false, false), empty) << style;
    }
}

TEST(ForceIconRendererTraditionalTest, RoundedFootprintIsTheSameOpenBoxAndColoursAreUnfiltered)
{
    EXPECT_EQ(DrawWithStyle(0, true, true), DrawWithStyle(0, true, false));
    ForceIconRendererTraditional& renderer = ForceIconStyleSelector::GetTraditionalRenderer();
    GameAnimForceData data;
    EXPECT_EQ(renderer.GetFootprintOutlineColour(data, true).GetValue(), 0x0000FFFFu);
    EXPECT_EQ(renderer.GetFootprintOutlineColour(data, false).GetValue(), 0x0000FFFFu);
    ForceIconColours colours;
    ForceIconDrawParams params;
    // With a filter set, the three colours must still equal the unit's own.
    params.colourFilter = 1;
    renderer.GetIconColours(data, params, colours);
    EXPECT_EQ(colours.fill, data.GetIcon().GetColour(0));
    EXPECT_EQ(colours.primary, data.GetPrimaryColour());
    EXPECT_EQ(colours.secondary, data.GetSecondaryColour());
}

}  // namespace
