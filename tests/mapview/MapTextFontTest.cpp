// A map label's font and colour on the painter, from its face kind, size
// and style flags, and the scale box's zoom level and place.

#include "mapview/MapScaleComboBox.h"
#include "mapview/MapTextFont.h"

#include "map/MapText.h"
#include "map/MapTextLogFont.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QWidget>

#include <string>

namespace {

// Gives every level a size of its own, 10 plus the level, so a height taken from the wrong level
// shows in the tests.
MapText MapTextLabel(std::int32_t kind, std::int32_t flags)
{
    MapText text;
    text.SetFontKind(kind);
    text.SetStyleFlags(flags);
    for (std::int16_t level = 0; level < MapText::kLevelCount; ++level)
        text.SetSizeForLevel(level, 10 + level);
    // The low byte is red: 0x00336699 reaches the pen as red 0x99, green 0x66, blue 0x33.
    text.SetColour(FPColor(0x00336699u));
    return text;
}

// The height is minus the size at level zoom - 1, times the scale. Zoom 3 at scale 2 reads level
// 2, whose size is 12, and gives -24. Kinds 6 and -1 name no face, so the face and the pitch byte
// stay empty while height and weight are still filled in.
TEST(MapTextFontTest, TheLogicalFontFollowsTheLabel)
{
    struct Case {
        std::int32_t kind;
        std::int32_t flags;
        std::int16_t zoom;
        std::int32_t scale;
        std::int32_t height;
        std::int32_t weight;
        std::uint8_t italic;
        std::uint8_t underline;
        const char* face;
        std::uint8_t pitchAndFamily;
    } const cases[] = {
        {0, 0, 1, 1, -10, 400, 0, 0, "Arial", 0x20},
        {1, MapText::kBold, 3, 2, -24, 700, 0, 0, "Comic Sans MS", 0x20},
        {2, MapText::kItalic | MapText::kUnderline, 6, 1, -15, 400, 1, 1, "Courier New", 0x31},
        {3, 0, 2, 4, -44, 400, 0, 0, "Tahoma", 0x30},
        {4, MapText::kBold | MapText::kItalic, 4, 1, -13, 700, 1, 0, "Times New Roman", 0x10},
        {5, MapText::kCondensed, 1, 1, -10, 400, 0, 0, "Verdana", 0x30},
        {6, 0, 1, 1, -10, 400, 0, 0, "", 0},
        {-1, 0, 1, 1, -10, 400, 0, 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        MapTextLogFont font;
        font.charSet = 7; // cleared by the build
        BuildMapTextLogFont(MapTextLabel(c.kind, c.flags), font, c.zoom, c.scale);
        EXPECT_EQ(font.height, c.height);
        EXPECT_EQ(font.weight, c.weight);
        EXPECT_EQ(font.italic, c.italic);
        EXPECT_EQ(font.underline, c.underline);
        EXPECT_EQ(std::string(font.faceName.data()), c.face);
        EXPECT_EQ(font.pitchAndFamily, c.pitchAndFamily);
        EXPECT_EQ(font.charSet, 0);
        EXPECT_EQ(font.quality, 0);
    }
}

// MapTextFont changes the painter when it is built and puts the old font and pen back when it goes
// out of scope, hence the inner block. With both spacing flags set, condensed wins and gives -1.
// The label's own colour is used for kOwnColour; another value replaces it.
TEST(MapTextFontTest, SpacingFaceAndColourAreSetAndTheDeviceGivenBack)
{
    QImage image(64, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    const QFont before = painter.font();
    painter.setPen(QColor(1, 2, 3));
    struct Case {
        std::int32_t kind;
        std::int32_t flags;
        std::uint32_t colour;
        int spacing;
        QColor ink;
    } const cases[] = {
        {0, MapText::kCondensed | MapText::kExpanded, MapTextFont::kOwnColour, -1, QColor(0x99, 0x66, 0x33)},
        {0, MapText::kExpanded, 0x00FFFFFFu, 1, QColor(255, 255, 255)},
        {6, 0, 0x000000FFu, 0, QColor(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        {
            const MapText text = MapTextLabel(c.kind, c.flags);
            const MapTextFont font(painter, text, 2, 1, c.colour);
            EXPECT_EQ(font.GetCharacterSpacing(), c.spacing);
            EXPECT_EQ(painter.font().letterSpacing(), c.spacing);
            // Zoom 2 reads level 1, so the size is 10 + 1.
            EXPECT_EQ(painter.font().pixelSize(), 11);
            EXPECT_EQ(painter.pen().color(), c.ink);
            if (c.kind == 6) {
                EXPECT_EQ(painter.font().family(), QFont().family()) << "the default face";
            }
        }
        EXPECT_EQ(painter.font(), before);
        EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
    }
}

// A zoom level of 0 stands for no selection, so callers must be ready for it.
TEST(MapTextFontTest, TheScaleBoxReadsNoSelectionAsZeroAndMovesWhereItIsPut)
{
    QWidget parent;
    parent.resize(400, 300);
    MapScaleComboBox box;
    ASSERT_TRUE(box.Create(QRect(10, 20, 150, 18), &parent));
    box.SetZoomLevel(4);
    EXPECT_EQ(box.GetZoomLevel(), 4);
    EXPECT_EQ(box.currentText(), "16 Metres Per Pixel");
    box.setCurrentIndex(-1);
    EXPECT_EQ(box.GetZoomLevel(), 0);
    // Level 7 selects nothing here, so the box still reads 0.
    box.SetZoomLevel(7);
    EXPECT_EQ(box.GetZoomLevel(), 0);
    box.Reposition(QRect(200, 250, 120, 18));
    EXPECT_EQ(box.geometry(), QRect(200, 250, 120, 18));
    // The drop-down's height is limited on the list view, apart from the 18 pixels of the closed
    // box.
    EXPECT_EQ(box.view()->maximumHeight(), MapScaleComboBox::kDropDownHeight);
}

} // namespace
