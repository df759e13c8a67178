/*
 * Draws unit icons, their text and their small markers by copying cells from one sheet and filling
 * rectangles. The rectangle functions turn an index into a sheet cell, the small draw methods
 * paint one part each, and the icon forms lay those parts over DrawBox. The unit icons test
 * visibility first and then go through DrawCachedIcon, which renders a form once per distinct set
 * of inputs and afterwards draws the stored image. The EstabForceIcon drawings, the outlines and
 * the location marker bypass that cache. The cache belongs to the object and is emptied as a whole
 * when full.
 */
#include "mapview/Win32ForceIcons.h"

#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/GameIconsDC.h"
#include "mapview/MapViewGlobals.h"
#include "mapview/Win32TaskIcons.h"

#include "estab/EstabForceIcon.h"
#include "foundation/FPColor.h"

#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

#include <array>
#include <cstddef>

namespace
{
// One glyph's place in the sheet. The height is not kept here, since the glyphs share
// kGlyphHeight.
struct Win32ForceIconsGlyphBox
{
    int left;
    int top;
    int width;
};

// The glyph boxes of '+' to 'Z', relative to the glyph origin; an empty box
// at (0, 0) is a character without a glyph.
constexpr std::array<Win32ForceIconsGlyphBox, 48> kWin32ForceIconsGlyphs = {{
    {90, 1, 5}, {64, 1, 3}, {72, 1, 5}, {69, 1, 2}, {60, 1, 3},                          // + , - . /
    {54, 1, 5}, {1, 1, 3},  {6, 1, 5},  {12, 1, 5}, {18, 1, 5},                          // 0 1 2 3 4
    {24, 1, 5}, {30, 1, 5}, {36, 1, 5}, {42, 1, 5}, {48, 1, 5},                          // 5 6 7 8 9
    {0, 0, 0},  {0, 0, 0},  {0, 0, 0},  {0, 0, 0},  {0, 0, 0},  {84, 1, 5}, {0, 0, 0},   // : ; < = > ? @
    {1, 11, 6}, {8, 11, 6}, {15, 11, 6}, {22, 11, 6}, {29, 11, 5}, {35, 11, 5}, {41, 11, 6}, // A-G
    {48, 11, 6}, {55, 11, 2}, {58, 11, 5}, {64, 11, 6}, {71, 11, 5}, {77, 11, 8},           // H-M
    {1, 19, 6}, {8, 19, 6}, {15, 19, 6}, {22, 19, 6}, {30, 19, 6}, {37, 19, 6}, {44, 19, 6}, // N-T
    {51, 19, 6}, {58, 19, 6}, {65, 19, 8}, {74, 19, 6}, {81, 19, 6}, {88, 19, 5},           // U-Z
}};

// The equipment pictures, relative to (2, 536).
constexpr std::array<QRect, Win32ForceIcons::kEquipmentPhotoCount> kWin32ForceIconsPhotos = {
    QRect(0, 0, 38, 13), QRect(39, 0, 29, 11), QRect(69, 0, 22, 13),
    QRect(92, 0, 14, 13), QRect(107, 0, 14, 13), QRect(0, 14, 22, 13)};
constexpr QPoint kWin32ForceIconsPhotoOrigin(2, 536);

// Integer division rounding toward minus infinity, so negative numbers stay out of the regions.
constexpr int Win32ForceIconsFloorDiv(int value, int divisor)
{
    // Plain division would turn -1 / 5 into row 0, a real row. Here -1 gives -((1 + 4) / 5) = -1,
    // and -5 gives -1 as well.
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
constexpr int Win32ForceIconsFloorMod(int value, int divisor)
{
    // The result lies in 0 to divisor - 1 even for negative values: -1 with divisor 5 gives -1 + 5
    // = 4.
    return value - divisor * Win32ForceIconsFloorDiv(value, divisor);
}
} // namespace

// Symbols sit five to a row at a pitch of 17 by 11, and variant 1 starts ten rows further down.
// Symbol 7 in variant 1 is column 2, row 11, so its cell is at (35, 122). Any other variant value
// reads the first block.
QRect GetSymbolRect(int symbol, int variant)
{
    const int row = Win32ForceIconsFloorDiv(symbol, 5) + (variant == 1 ? 10 : 0);
    return QRect(1 + 17 * Win32ForceIconsFloorMod(symbol, 5), 1 + 11 * row, 16, 10);
}

// Each set takes six rows of five cells at a pitch of 17 by 13. Pictogram 7 of set 1 is column 2,
// row 1 + 6 = 7, which puts it at (36, 313), or at (36, 686) in the second block. The ranges are
// checked in DrawPictogram, not here.
QRect GetPictogramRect(int pictogram, int set, bool secondBlock)
{
    const int base = secondBlock ? 595 : 222;
    return QRect(2 + 17 * Win32ForceIconsFloorMod(pictogram, 5),
                 base + 13 * (Win32ForceIconsFloorDiv(pictogram, 5) + 6 * set), 16, 10);
}

// Five markers to a row at a pitch of 19 by 8: marker 6 is at (21, 464).
QRect GetSizeMarkerRect(int sizeMarker)
{
    return QRect(2 + 19 * Win32ForceIconsFloorMod(sizeMarker, 5), 456 + 8 * Win32ForceIconsFloorDiv(sizeMarker, 5),
                 18, 7);
}

// Maps a facing to one of eight marker cells, 0 to 7, by way of the octant of a unit vector.
int GetFacingMarker(CPodFloat facing)
{
    // Turned back by half a sector, the octant of the direction is the sector
    // the facing lies in; the markers count the other way round.
    const CPodFloat turned = facing - CPodFloat(0.392699081);
    const FPPoint<CPodFloat> direction(FPPolarCoord<CPodFloat>(turned, CPodFloat(1)));
    // Adding 7 steps back by one without going negative: octant 0 gives 7 and octant 1 gives 0.
    return (direction.GetOctant() + 7) % 8;
}

// The first block of the marker column at x 88. Its cells are 12 apart, so facings 0 to 7 start at
// y 1 to 85 and the next block follows at 97.
QRect GetFacingRect(CPodFloat facing)
{
    return QRect(88, 1 + 12 * GetFacingMarker(facing), 11, 11);
}

// Unchecked: index 6 would give y 169, the first rout state cell. DrawDeploymentMarker tests the
// range before it calls this.
QRect GetDeploymentRect(int deployment)
{
    return QRect(88, 97 + 12 * deployment, 11, 11);
}

// Index 6 would already reach y 241, where the combat status cells begin, so callers must keep the
// index in range.
QRect GetRoutStateRect(int routState)
{
    return QRect(88, 169 + 12 * routState, 11, 11);
}

// The last block of 12-pixel steps in this column; index 6 would land on the bridge mark at y 313.
QRect GetCombatStatusRect(int level)
{
    return QRect(88, 241 + 12 * level, 11, 11);
}

QRect GetBridgeMarkRect()
{
    return QRect(88, 313, 5, 5);
}

// The whole strip of one ramp. GetRampSwatchRect cuts its 9 by 9 samples out of the same strip.
QRect GetRampRect(int ramp)
{
    return QRect(101, 1 + 48 * ramp, 9, 48);
}

// Picks the 9 by 9 part of a ramp that stands for a value from 0 to 1. A value of 0.25 gives 8.5 +
// 0.5 = 9 rows down; on ramp 1 it is first turned into 0.75, giving row 26 and a sheet y of 48 + 1
// + 26 = 75.
QRect GetRampSwatchRect(CPodFloat value, int ramp)
{
    // Ramp 1, which the fatigue marker uses, is read from the opposite end, so a high value picks
    // the rows a low value picks elsewhere.
    if (ramp == 1)
        value = CPodFloat(1) - value;
    // Clamps value in place. The offset then stays within 0 to 34, and 34 + 9 = 43 rows fit the 48
    // of a ramp, so a value above 1 cannot read the next ramp's colours.
    Clamp(CPodFloat(0), value, CPodFloat(1));
    const int offset = (CPodFloat(34) * value + CPodFloat(0.5)).ToInt();
    return QRect(101, 48 * ramp + 1 + offset, 9, 9);
}

// A character without a glyph gives a rectangle of width 0, whether it lies outside the table or
// has an empty box in it. The text methods rely on that width to skip the drawing.
QRect GetGlyphRect(char character)
{
    const QPoint origin = MapViewGlobals::kGlyphOrigin;
    if (character < Win32ForceIcons::kFirstGlyph || character > Win32ForceIcons::kLastGlyph)
        return QRect(origin.x(), origin.y(), 0, Win32ForceIcons::kGlyphHeight);
    const auto& box = kWin32ForceIconsGlyphs[static_cast<std::size_t>(character - Win32ForceIcons::kFirstGlyph)];
    return QRect(origin.x() + box.left, origin.y() + box.top, box.width, Win32ForceIcons::kGlyphHeight);
}

// Photo 3 is stored at (92, 0) and returned at (94, 536). An index outside the table gives a null
// rectangle.
QRect GetEquipmentPhotoRect(int photo)
{
    if (photo < 0 || photo >= Win32ForceIcons::kEquipmentPhotoCount)
        return QRect();
    return kWin32ForceIconsPhotos[static_cast<std::size_t>(photo)].translated(kWin32ForceIconsPhotoOrigin);
}

namespace
{
// Lower-case letters are drawn with the upper-case glyphs.
char Win32ForceIconsFoldCase(char character)
{
    // Only ASCII letters change; everything else passes through and is looked up as it is.
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}
} // namespace

Win32ForceIcons::Win32ForceIcons() : GameIcons(kResourceID, QSize(kSheetWidth, kSheetHeight))
{
}

// Does not fold case, unlike the drawing and measuring methods: 'a' lies beyond the last glyph and
// reports false although it would be drawn as 'A'.
bool Win32ForceIcons::HasGlyph(char character)
{
    if (character < kFirstGlyph || character > kLastGlyph)
        return false;
    const auto& box = kWin32ForceIconsGlyphs[static_cast<std::size_t>(character - kFirstGlyph)];
    // No real glyph has its box at (0, 0), so that position marks the gaps between '9' and 'A'.
    return box.left != 0 || box.top != 0;
}

// Walks the text from left to right and hands each drawable glyph to the callback with its sheet
// rectangle and target point. The advance rules must match GetTextWidth, or centred text and
// fitted names would be measured differently from how they are drawn.
template <class DrawGlyph>
void Win32ForceIcons::ForEachGlyph(QPoint point, std::string_view text, DrawGlyph drawGlyph)
{
    int x = point.x();
    for (const char character : text) {
        if (character == ' ') {
            x += 2;
            continue;
        }
        const QRect glyph = GetGlyphRect(Win32ForceIconsFoldCase(character));
        if (glyph.width() > 0)
            drawGlyph(glyph, QPoint(x, point.y()));
        // One pixel of space follows each glyph. A character without a glyph draws nothing but
        // still moves on by that pixel.
        x += glyph.width() + 1;
    }
}

// Measures without drawing. "A1" is 6 + 1 plus 3 + 1 = 11, so the gap after the last glyph is
// counted too. An empty text has width 0.
int Win32ForceIcons::GetTextWidth(std::string_view text)
{
    int width = 0;
    for (const char character : text)
        width += character == ' ' ? 2 : GetGlyphRect(Win32ForceIconsFoldCase(character)).width() + 1;
    return width;
}

// Stricter than what the drawing accepts: a space or a lower-case letter has no glyph of its own
// here, so a text holding one is refused whatever its width.
bool Win32ForceIcons::TextFitsIcon(std::string_view text)
{
    for (const char character : text)
        if (!HasGlyph(character))
            return false;
    return GetTextWidth(text) < kMaxTextWidth;
}

// Returns the longest run of whole words from the start of the name that is no wider than width.
// With "AB CD" and width 20, "AB" measures 14 and is kept, while the full text measures 30 and
// ends the search. A first word that is too wide gives an empty result. The result is a view into
// the caller's text and lives no longer than that text.
std::string_view Win32ForceIcons::FitWholeWords(std::string_view name, int width)
{
    while (!name.empty() && name.front() == ' ')
        name.remove_prefix(1);
    std::size_t fitted = 0;
    std::size_t end = 0;
    while (end < name.size()) {
        // The search starts one past the previous space, so each pass adds a word. Leading spaces
        // are gone by now, so starting at 1 misses nothing.
        std::size_t next = name.find(' ', end + 1);
        if (next == std::string_view::npos)
            next = name.size();
        // Measures from the start each time, so the spaces between the words count too.
        if (GetTextWidth(name.substr(0, next)) > width)
            break;
        fitted = next;
        end = next;
    }
    return name.substr(0, fitted);
}

// Draws with a text and a background colour. Only the glyph cells are painted; the pixel between
// glyphs and the width of a space keep what was there before.
void Win32ForceIcons::DrawStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour,
                                      QColor backColour)
{
    GameIconsDC icons(*this);
    // The colours must be set before the first glyph, since the callback passes none.
    icons.SetStencilColours(dc, textColour, backColour);
    ForEachGlyph(point, text, [&](const QRect& glyph, QPoint at) { icons.DrawStencil(glyph, dc, at); });
}

void Win32ForceIcons::DrawCentredStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour,
                                             QColor backColour)
{
    // Halving rounds down: a text 11 wide starts 5 pixels left of the point. Only x is centred;
    // point.y is still the top.
    DrawStencilText(dc, QPoint(point.x() - GetTextWidth(text) / 2, point.y()), text, textColour, backColour);
}

void Win32ForceIcons::DrawText(QPainter& dc, QPoint point, std::string_view text, QColor colour)
{
    GameIconsDC icons(*this);
    // Black where the glyphs are, the destination elsewhere; then the colour
    // laid into the black.
    icons.SetStencilColours(dc, Qt::black, Qt::white);
    // Both passes must walk the same text from the same point, because the second one colours
    // exactly the pixels the first one blackened.
    ForEachGlyph(point, text, [&](const QRect& glyph, QPoint at) { icons.AndStencil(glyph, dc, at); });
    icons.SetStencilColours(dc, colour, Qt::black);
    ForEachGlyph(point, text, [&](const QRect& glyph, QPoint at) { icons.PaintStencil(glyph, dc, at); });
}

void Win32ForceIcons::DrawCentredText(QPainter& dc, QPoint point, std::string_view text, QColor colour)
{
    DrawText(dc, QPoint(point.x() - GetTextWidth(text) / 2, point.y()), text, colour);
}

void Win32ForceIcons::DrawEquipmentPhoto(QPainter& dc, QPoint point, int photo)
{
    // Checked here as well as in GetEquipmentPhotoRect, so a null rectangle is never passed on to
    // be drawn.
    if (photo < 0 || photo >= kEquipmentPhotoCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetEquipmentPhotoRect(photo), dc, point);
}

namespace
{
QColor ToQColor(FPColor colour)
{
    return QColor(colour.GetRed(), colour.GetGreen(), colour.GetBlue());
}

void Win32ForceIconsFill(QPainter& dc, int left, int top, int right, int bottom, QColor colour)
{
    // Both ends included, as the box tables give them.
    GameIconsDC::FillRect(dc, QRect(QPoint(left, top), QPoint(right, bottom)), colour);
}

// Paints a border one pixel thick inside the rectangle. QRect's right and bottom are its last
// column and row, so a 5 by 5 frame at (0, 0) draws its far edges at 4, not 5.
void Win32ForceIconsFrame(QPainter& dc, const QRect& rect, QColor colour)
{
    GameIconsDC::FillRect(dc, QRect(rect.left(), rect.top(), rect.width(), 1), colour);
    GameIconsDC::FillRect(dc, QRect(rect.left(), rect.bottom(), rect.width(), 1), colour);
    GameIconsDC::FillRect(dc, QRect(rect.left(), rect.top(), 1, rect.height()), colour);
    GameIconsDC::FillRect(dc, QRect(rect.right(), rect.top(), 1, rect.height()), colour);
}

// Halfway between two colours, per channel and rounded down: black and 0xC0 grey give 0x60.
QColor Win32ForceIconsAverage(QColor a, QColor b)
{
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}
} // namespace

// Tells whether drawing in the rectangle could show. A painter without a device counts as not
// visible.
bool Win32ForceIcons::IsRectVisible(const QPainter& dc, const QRect& rect)
{
    const QPaintDevice* device = dc.device();
    if (device == nullptr)
        return false;
    // The device test needs device coordinates, so the rectangle goes through the painter's
    // transform first.
    const QRect onDevice = dc.transform().mapRect(rect);
    if (!onDevice.intersects(QRect(0, 0, device->width(), device->height())))
        return false;
    if (!dc.hasClipping())
        return true;
    // QPainter gives its clip region in logical coordinates, so the untransformed rectangle is the
    // one to compare.
    return dc.clipRegion().intersects(rect);
}

// Builds the bevelled box from inclusive pixel runs. Large covers 36 by 33 pixels, Small 24 by 24
// and Tiny 24 by 15. Later fills overwrite earlier ones where they meet, so the order of the lines
// is part of the picture.
void Win32ForceIcons::DrawBox(QPainter& dc, QPoint p, BoxSize size, QColor fill, QColor light, QColor dark,
                              QColor panel)
{
    const int x = p.x();
    const int y = p.y();
    const QColor black(Qt::black);
    switch (size) {
    case BoxSize::Large:
        // The black edges stop one pixel short of each corner. Those four pixels stay unpainted,
        // which the cached icon turns into transparent ones.
        Win32ForceIconsFill(dc, x + 1, y + 0, x + 34, y + 0, black);
        Win32ForceIconsFill(dc, x + 1, y + 32, x + 34, y + 32, black);
        Win32ForceIconsFill(dc, x + 0, y + 1, x + 0, y + 31, black);
        Win32ForceIconsFill(dc, x + 35, y + 1, x + 35, y + 31, black);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 33, y + 1, light);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 1, y + 22, light);
        Win32ForceIconsFill(dc, x + 1, y + 31, x + 34, y + 31, dark);
        Win32ForceIconsFill(dc, x + 34, y + 1, x + 34, y + 31, dark);
        Win32ForceIconsFill(dc, x + 1, y + 23, x + 1, y + 31, dark);
        // The dark row 23 divides the face, rows 2 to 22, from the panel, rows 24 to 30. The
        // panel's seven rows match the height of a size marker.
        Win32ForceIconsFill(dc, x + 1, y + 23, x + 34, y + 23, dark);
        Win32ForceIconsFill(dc, x + 2, y + 2, x + 33, y + 22, fill);
        Win32ForceIconsFill(dc, x + 2, y + 24, x + 33, y + 30, panel);
        break;
    case BoxSize::Small:
        Win32ForceIconsFill(dc, x + 1, y + 0, x + 22, y + 0, black);
        Win32ForceIconsFill(dc, x + 1, y + 23, x + 22, y + 23, black);
        Win32ForceIconsFill(dc, x + 0, y + 1, x + 0, y + 22, black);
        Win32ForceIconsFill(dc, x + 23, y + 1, x + 23, y + 22, black);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 21, y + 1, light);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 1, y + 13, light);
        Win32ForceIconsFill(dc, x + 1, y + 22, x + 22, y + 22, dark);
        Win32ForceIconsFill(dc, x + 22, y + 1, x + 22, y + 22, dark);
        Win32ForceIconsFill(dc, x + 1, y + 15, x + 1, y + 22, dark);
        // Here the divider is row 14, leaving a face of 20 by 12 pixels and again seven panel
        // rows, 15 to 21.
        Win32ForceIconsFill(dc, x + 1, y + 14, x + 22, y + 14, dark);
        Win32ForceIconsFill(dc, x + 2, y + 2, x + 21, y + 13, fill);
        Win32ForceIconsFill(dc, x + 2, y + 15, x + 21, y + 21, panel);
        break;
    case BoxSize::Tiny:
        // This form has no lower panel, so the panel argument goes unused. Its face has the same
        // place and size as the small one, which lets both take the symbol at the same offset.
        Win32ForceIconsFill(dc, x + 1, y + 0, x + 22, y + 0, black);
        Win32ForceIconsFill(dc, x + 0, y + 14, x + 22, y + 14, black);
        Win32ForceIconsFill(dc, x + 0, y + 1, x + 0, y + 13, black);
        Win32ForceIconsFill(dc, x + 23, y + 1, x + 23, y + 13, black);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 21, y + 1, light);
        Win32ForceIconsFill(dc, x + 1, y + 1, x + 1, y + 14, light);
        Win32ForceIconsFill(dc, x + 22, y + 1, x + 22, y + 13, dark);
        Win32ForceIconsFill(dc, x + 2, y + 2, x + 21, y + 13, fill);
        break;
    }
}

// The symbol is not range-checked, unlike a pictogram. Symbol -1 in variant 0 gives a cell at y
// -10 to -1, wholly above the sheet.
void Win32ForceIcons::DrawSymbol(QPainter& dc, QPoint point, int symbol, int variant)
{
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetSymbolRect(symbol, variant), dc, point);
}

void Win32ForceIcons::DrawPictogram(QPainter& dc, QPoint point, int pictogram, int set, bool secondBlock)
{
    // The rectangle function would map an index outside these ranges to a neighbouring set or
    // block.
    if (pictogram < 0 || pictogram >= kPictogramCount || set < 0 || set >= kPictogramSetCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetPictogramRect(pictogram, set, secondBlock), dc, point);
}

void Win32ForceIcons::DrawSizeMarker(QPainter& dc, QPoint point, int sizeMarker, QColor ink, QColor panel)
{
    if (sizeMarker < 0 || sizeMarker >= kSizeMarkerCount)
        return;
    GameIconsDC icons(*this);
    icons.SetStencilColours(dc, ink, panel);
    icons.DrawStencil(GetSizeMarkerRect(sizeMarker), dc, point);
}

// A 4 by 3 block with a pole two pixels high under its left edge. The pole's right-hand neighbour
// takes a half tone of ink and panel, so the panel colour must be the one already under the flag.
void Win32ForceIcons::DrawHQFlag(QPainter& dc, QPoint q, QColor ink, QColor panel)
{
    GameIconsDC::FillRect(dc, QRect(q, QSize(4, 3)), ink);
    GameIconsDC::FillRect(dc, QRect(q.x(), q.y() + 3, 1, 2), ink);
    GameIconsDC::FillRect(dc, QRect(q.x() + 1, q.y() + 3, 1, 2), Win32ForceIconsAverage(ink, panel));
}

void Win32ForceIcons::DrawBridgeMark(QPainter& dc, QPoint point, QColor ink, QColor panel)
{
    GameIconsDC icons(*this);
    icons.SetStencilColours(dc, ink, panel);
    icons.DrawStencil(GetBridgeMarkRect(), dc, point);
}

// A 5 by 5 square: frame, 3 by 3 fill and one white pixel at the fill's top left. The order
// matters, as the white pixel lies on the fill. A code outside 1 to 4 keeps both colours black;
// the icon forms do not call this for code 0.
void Win32ForceIcons::DrawActivitySquare(QPainter& dc, QPoint q, int code)
{
    QColor frame(Qt::black);
    QColor fill(Qt::black);
    switch (code) {
    case 1: frame = QColor(0x00, 0x00, 0x80); fill = QColor(0x00, 0xBC, 0xF2); break;
    case 2: frame = QColor(0x91, 0x70, 0x00); fill = QColor(0xFF, 0xC6, 0x00); break;
    case 3: frame = QColor(0xF4, 0x00, 0x00); fill = QColor(0xFF, 0x4A, 0x4A); break;
    case 4: frame = QColor(0x33, 0x33, 0x33); fill = QColor(0xFF, 0xFF, 0xFF); break;
    default: break;
    }
    Win32ForceIconsFrame(dc, QRect(q, QSize(5, 5)), frame);
    GameIconsDC::FillRect(dc, QRect(q + QPoint(1, 1), QSize(3, 3)), fill);
    GameIconsDC::FillRect(dc, QRect(q + QPoint(1, 1), QSize(1, 1)), Qt::white);
}

void Win32ForceIcons::DrawFramedMarker(QPainter& dc, QPoint q)
{
    Win32ForceIconsFrame(dc, QRect(q, QSize(11, 11)), Qt::black);
}

// The 9 by 9 fill starts one pixel in, so it leaves the 11 by 11 frame whole.
void Win32ForceIcons::DrawColourSquare(QPainter& dc, QPoint q, QColor colour)
{
    DrawFramedMarker(dc, q);
    GameIconsDC::FillRect(dc, QRect(q + QPoint(1, 1), QSize(9, 9)), colour);
}

// The sample is 9 by 9, exactly the inside of the frame.
void Win32ForceIcons::DrawRampSwatch(QPainter& dc, QPoint q, CPodFloat value, int ramp)
{
    DrawFramedMarker(dc, q);
    GameIconsDC icons(*this);
    icons.DrawImage(GetRampSwatchRect(value, ramp), dc, q + QPoint(1, 1));
}

// Shows the value in four steps as a dark block that grows from the bottom of a 7 by 7 field. A
// value of 0.5 gives 4 dark rows under 3 grey ones; below 0.1 the field is all grey.
void Win32ForceIcons::DrawLevelGauge(QPainter& dc, QPoint q, CPodFloat value)
{
    DrawFramedMarker(dc, q);
    GameIconsDC::FillRect(dc, QRect(q + QPoint(1, 1), QSize(9, 9)), Qt::white);
    int darkRows = 0;
    // The thresholds are tested from the top down, so the first that holds decides; a value of
    // exactly 0.8 already fills the field.
    if (value >= CPodFloat(0.8))
        darkRows = 7;
    else if (value >= CPodFloat(0.4))
        darkRows = 4;
    else if (value >= CPodFloat(0.1))
        darkRows = 2;
    const QPoint inner = q + QPoint(2, 2);
    GameIconsDC::FillRect(dc, QRect(inner, QSize(7, 7 - darkRows)), QColor(0xC0, 0xC0, 0xC0));
    if (darkRows > 0)
        GameIconsDC::FillRect(dc, QRect(inner.x(), inner.y() + 7 - darkRows, 7, darkRows), QColor(0xA8, 0x00, 0x00));
}

// Layers a frame, the status picture for the level and a digit. The picture and the digit are
// independent: a level out of range drops only the picture, a negative digit only the figure.
void Win32ForceIcons::DrawCombatStatus(QPainter& dc, QPoint q, int digit, int level)
{
    DrawFramedMarker(dc, q);
    {
        // The block ends this GameIconsDC before DrawText opens its own on the same painter.
        GameIconsDC icons(*this);
        if (level >= 0 && level < kMarkerCount)
            icons.DrawTransparent(GetCombatStatusRect(level), dc, q);
    }
    // A negative class is one the player's side may not know: the frame
    // stays empty rather than claim a figure.
    if (digit < 0)
        return;
    // The frame holds one digit: a class beyond 9 shows as 9 rather than
    // spilling two digits over the icon.
    const int shown = std::clamp(digit, 0, 9);
    const char text[2] = {static_cast<char>('0' + shown), '\0'};
    // The '1' glyph is 3 pixels wide and the other digits 5. Starting at 4 or 3 leaves equal
    // margins in the 11-pixel frame: 4 + 3 + 4 or 3 + 5 + 3.
    DrawText(dc, q + QPoint(shown == 1 ? 4 : 3, 2), text, Qt::white);
}

void Win32ForceIcons::DrawTaskMarker(QPainter& dc, QPoint q, int taskType, bool pendingOrders)
{
    DrawFramedMarker(dc, q);
    Win32TaskIcons::GetInstance().DrawTaskGlyph(dc, q, taskType, pendingOrders ? 4 : 0);
}

// Draws no frame of its own, so a state out of range leaves the place untouched.
void Win32ForceIcons::DrawRoutStateMarker(QPainter& dc, QPoint q, int routState)
{
    if (routState < 0 || routState >= kMarkerCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetRoutStateRect(routState), dc, q);
}

void Win32ForceIcons::DrawDeploymentMarker(QPainter& dc, QPoint q, int deployment)
{
    if (deployment < 0 || deployment >= kMarkerCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetDeploymentRect(deployment), dc, q);
}

void Win32ForceIcons::DrawFacingMarker(QPainter& dc, QPoint q, CPodFloat facing)
{
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetFacingRect(facing), dc, q);
}

// Draws a rectangle centred on the point, 18 pixels to each side and 16 up and down. It uses the
// caller's pen, so colour and width are set before the call; only the brush and smoothing are
// changed, and restore puts them back.
void Win32ForceIcons::DrawIconOutline(QPainter& dc, QPoint c)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    const QPoint corners[] = {c + QPoint(-18, -16), c + QPoint(18, -16), c + QPoint(18, 16), c + QPoint(-18, 16)};
    dc.drawPolygon(corners, 4);
    dc.restore();
}

// The same rule for the pen as DrawIconOutline, with 12 pixels in each direction.
void Win32ForceIcons::DrawSmallIconOutline(QPainter& dc, QPoint c)
{
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    dc.setBrush(Qt::NoBrush);
    const QPoint corners[] = {c + QPoint(-12, -12), c + QPoint(12, -12), c + QPoint(12, 12), c + QPoint(-12, 12)};
    dc.drawPolygon(corners, 4);
    dc.restore();
}

// Draws the box from an EstabForceIcon alone: colours 0 to 2 are fill, light and dark, and colour
// 3 is the text. DrawBox comes first because it paints over the whole area. The symbol is left to
// DrawEstabIconWithSymbol.
void Win32ForceIcons::DrawEstabIcon(QPainter& dc, QPoint p, const EstabForceIcon& style, std::string_view name)
{
    const QColor silver(0xC0, 0xC0, 0xC0);
    DrawBox(dc, p, BoxSize::Large, ToQColor(style.GetColour(0)), ToQColor(style.GetColour(1)),
            ToQColor(style.GetColour(2)), silver);
    // The name is not shortened here, so a long one runs past the face on both sides.
    if (!name.empty())
        DrawCentredStencilText(dc, p + QPoint(17, 14), name, ToQColor(style.GetColour(3)),
                               ToQColor(style.GetColour(0)));
    DrawSizeMarker(dc, p + QPoint(9, 24), style.GetValue(0), Qt::black, silver);
    if (style.GetFlag())
        DrawHQFlag(dc, p + MapViewGlobals::kLargeFlagPosition, Qt::black, silver);
}

void Win32ForceIcons::DrawEstabIconWithSymbol(QPainter& dc, QPoint p, const EstabForceIcon& style,
                                              std::string_view name)
{
    DrawEstabIcon(dc, p, style, name);
    DrawSymbol(dc, p + QPoint(2, 2), style.GetValue(2), style.GetValue(1));
}

QImage Win32ForceIcons::CreateEstabIconBitmap(const EstabForceIcon& style, std::string_view name)
{
    QImage bitmap(MapViewGlobals::kLargeIconSize, QImage::Format_RGB32);
    // A new QImage has undefined pixels, and the box leaves its corners unpainted; without the
    // fill they would show noise.
    bitmap.fill(Qt::white);
    QPainter dc(&bitmap);
    DrawEstabIconWithSymbol(dc, QPoint(0, 0), style, name);
    return bitmap;
}

// Value 1 of the icon serves both styles: as the variant of a symbol and as the set of a
// pictogram. Units that are not allied take their pictograms from the second block.
void Win32ForceIcons::DrawUnitSymbol(QPainter& dc, QPoint point, const ForceIconUnitValues& data,
                                     const ForceIconDrawParams& options)
{
    if (!options.UsePictorialSymbols())
        DrawSymbol(dc, point, data.icon.GetValue(2), data.icon.GetValue(1));
    else
        DrawPictogram(dc, point, data.icon.GetValue(3), data.icon.GetValue(1), !data.allied);
}

// Chooses the one marker for an information mode. Some modes draw nothing for some units, and the
// box beneath then shows through.
void Win32ForceIcons::DrawInfoMarker(QPainter& dc, QPoint q, int mode, const ForceIconUnitValues& data)
{
    switch (mode) {
    case 0: DrawTaskMarker(dc, q, data.missionTaskType, data.hasPendingOrders); break;
    case 1: DrawRoutStateMarker(dc, q, data.routStatus); break;
    case 2: DrawRampSwatch(dc, q, data.strength, 6); break;
    case 3:
        // An enemy picture carries no combat power of the unit it stands for.
        DrawCombatStatus(dc, q, data.isRealUnit ? data.combatPowerClass : -1, data.routStatus);
        break;
    case 4: DrawDeploymentMarker(dc, q, data.deployment); break;
    case 5: DrawFacingMarker(dc, q, data.facing); break;
    case 6: DrawRampSwatch(dc, q, data.morale, 2); break;
    case 7: DrawRampSwatch(dc, q, data.cohesion, 0); break;
    case 8: DrawRampSwatch(dc, q, data.fatigue, 1); break;
    case 9:
        if (data.isRealUnit)
            DrawColourSquare(dc, q, data.capacityFlag ? QColor(0, 255, 0) : QColor(255, 0, 0));
        break;
    case 10: DrawRampSwatch(dc, q, data.ammoLevel, 4); break;
    case 11:
        // A negative level means there is nothing to show, so the marker is left out rather than
        // clamped to an empty one. Fuel in mode 13 follows the same rule and uses the same ramp.
        if (data.artyAmmoLevel >= CPodFloat(0))
            DrawRampSwatch(dc, q, data.artyAmmoLevel, 5);
        break;
    case 12: DrawRampSwatch(dc, q, data.basicsLevel, 3); break;
    case 13:
        if (data.fuelLevel >= CPodFloat(0))
            DrawRampSwatch(dc, q, data.fuelLevel, 5);
        break;
    case 14: {
        QColor colour(Qt::black);
        switch (data.supplyState) {
        case 0: colour = QColor(0, 255, 0); break;
        case 1: colour = QColor(255, 190, 0); break;
        case 2: colour = QColor(255, 0, 0); break;
        default: break;
        }
        DrawColourSquare(dc, q, colour);
        break;
    }
    case 16: DrawLevelGauge(dc, q, data.infoQuality); break;
    case 17: Win32TaskIcons::GetInstance().DrawTaskGlyph(dc, q, data.currentActionType, 1); break;
    default: break; // 15 and anything unknown: no marker
    }
}

// Composes the large form, over the box drawn first. The extended column lies to the right of the
// 36-pixel box and needs both the caller's flag and the option. Any part added or moved must stay
// within the size DrawCachedIcon gives the form, or it is cut off.
void Win32ForceIcons::DrawLargeIcon(QPainter& dc, QPoint p, const ForceIconUnitValues& data,
                                    const ForceIconDrawParams& options, bool extendedColumn)
{
    const ForceIconColours& c = data.colours;
    const QColor panel = ToQColor(c.primary);
    const QColor ink = ToQColor(c.secondary);
    DrawBox(dc, p, BoxSize::Large, ToQColor(c.fill), ToQColor(c.light), ToQColor(c.dark), panel);
    // The face holds the words of the name that fit it whole; the map
    // labels the unit with its whole name beside the icon.
    DrawCentredStencilText(dc, p + QPoint(18, 15), FitWholeWords(data.shortName, kFaceTextWidth), ToQColor(c.name),
                           ToQColor(c.fill));
    DrawSizeMarker(dc, p + QPoint(9, 24), data.icon.GetValue(0), ink, panel);
    // The flag and the bridge mark share one place, so a unit with both shows only the flag.
    if (data.icon.GetFlag())
        DrawHQFlag(dc, p + MapViewGlobals::kLargeFlagPosition, ink, panel);
    else if (data.bridges > 0)
        DrawBridgeMark(dc, p + MapViewGlobals::kLargeFlagPosition, ink, panel);
    DrawUnitSymbol(dc, p + QPoint(3, 3), data, options);
    DrawInfoMarker(dc, p + QPoint(22, 3), options.GetUnitInfoMode(), data);
    if (extendedColumn && options.IsExtendedInfoOn()) {
        // Mode 0 is fixed here: this place shows the task whatever mode the option selects for the
        // marker on the face.
        DrawInfoMarker(dc, p + QPoint(37, 2), 0, data);
        DrawDeploymentMarker(dc, p + QPoint(37, 15), data.deployment);
        DrawFacingMarker(dc, p + QPoint(37, 28), data.facing);
        DrawRoutStateMarker(dc, p + QPoint(50, 2), data.routStatus);
    }
    if (data.recentActivity != 0)
        DrawActivitySquare(dc, p + QPoint(28, 25), data.recentActivity);
}

void Win32ForceIcons::DrawFullIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data,
                                   const ForceIconDrawParams& options)
{
    // An icon outside the device or the clip is neither rendered nor given a cache entry.
    if (IsRectVisible(dc, QRect(point, MapViewGlobals::kLargeIconSize)))
        DrawCachedIcon(dc, point, UnitIconKind::Full, data, options);
}

void Win32ForceIcons::DrawIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data,
                               const ForceIconDrawParams& options)
{
    if (IsRectVisible(dc, QRect(point, MapViewGlobals::kLargeIconSize)))
        DrawCachedIcon(dc, point, UnitIconKind::Large, data, options);
}

void Win32ForceIcons::DrawSmallIconBody(QPainter& dc, QPoint p, const ForceIconUnitValues& data,
                                        const ForceIconDrawParams& options)
{
    const ForceIconColours& c = data.colours;
    const QColor panel = ToQColor(c.primary);
    const QColor ink = ToQColor(c.secondary);
    DrawBox(dc, p, BoxSize::Small, ToQColor(c.fill), ToQColor(c.light), ToQColor(c.dark), panel);
    // The marker is 18 by 7, so from y 15 it fills panel rows 15 to 21 exactly.
    DrawSizeMarker(dc, p + QPoint(4, 15), data.icon.GetValue(0), ink, panel);
    if (data.icon.GetFlag())
        DrawHQFlag(dc, p + MapViewGlobals::kSmallFlagPosition, ink, panel);
    else if (data.bridges > 0)
        DrawBridgeMark(dc, p + MapViewGlobals::kSmallFlagPosition, ink, panel);
    // A 16 by 10 symbol at (4, 3) is centred on the 20 by 12 face that starts at (2, 2).
    DrawUnitSymbol(dc, p + QPoint(4, 3), data, options);
}

void Win32ForceIcons::DrawSmallIconExtended(QPainter& dc, QPoint p, const ForceIconUnitValues& data,
                                            const ForceIconDrawParams& options)
{
    if (IsRectVisible(dc, QRect(p, MapViewGlobals::kSmallIconSize)))
        DrawCachedIcon(dc, p, UnitIconKind::SmallExtended, data, options);
}

void Win32ForceIcons::DrawSmallIcon(QPainter& dc, QPoint p, const ForceIconUnitValues& data,
                                    const ForceIconDrawParams& options)
{
    if (IsRectVisible(dc, QRect(p, MapViewGlobals::kSmallIconSize)))
        DrawCachedIcon(dc, p, UnitIconKind::Small, data, options);
}

void Win32ForceIcons::DrawTinyIcon(QPainter& dc, QPoint p, const ForceIconUnitValues& data,
                                   const ForceIconDrawParams& options)
{
    if (IsRectVisible(dc, QRect(p, MapViewGlobals::kTinyIconSize)))
        DrawCachedIcon(dc, p, UnitIconKind::Tiny, data, options);
}

// Draws one form straight to the painter, without the cache. DrawCachedIcon calls it with a
// painter on an image of its own, at (0, 0).
void Win32ForceIcons::RenderUnitIcon(QPainter& dc, QPoint p, UnitIconKind kind, const ForceIconUnitValues& data,
                                     const ForceIconDrawParams& options)
{
    switch (kind) {
    case UnitIconKind::Full: DrawLargeIcon(dc, p, data, options, true); return;
    case UnitIconKind::Large: DrawLargeIcon(dc, p, data, options, false); return;
    case UnitIconKind::Small: DrawSmallIconBody(dc, p, data, options); return;
    case UnitIconKind::Tiny: {
        const ForceIconColours& c = data.colours;
        DrawBox(dc, p, BoxSize::Tiny, ToQColor(c.fill), ToQColor(c.light), ToQColor(c.dark), ToQColor(c.primary));
        DrawUnitSymbol(dc, p + QPoint(4, 3), data, options);
        return;
    }
    // Leaves the switch instead of returning; the code below is for this form alone.
    case UnitIconKind::SmallExtended: break;
    }
    DrawSmallIconBody(dc, p, data, options);
    if (options.IsExtendedInfoOn())
        DrawInfoMarker(dc, p + QPoint(25, 1), options.GetUnitInfoMode(), data);
    if (data.recentActivity != 0)
        DrawActivitySquare(dc, p + QPoint(23, 23), data.recentActivity);
}

// Draws a cross-shaped marker, mostly above the point, directly and without the cache.
void Win32ForceIcons::DrawLocationMarker(QPainter& dc, QPoint c, const ForceIconUnitValues& data, bool highlighted)
{
    const QColor outline = highlighted ? QColor(255, 255, 0) : QColor(Qt::black);
    const QColor panel = ToQColor(data.colours.primary);
    Win32ForceIconsFrame(dc, QRect(c.x() - 2, c.y() - 12, 4, 14), outline);
    // The cross-bar: three pixels thick under the panel-coloured one.
    GameIconsDC::FillRect(dc, QRect(c.x() - 5, c.y() - 9, 9, 3), outline);
    // Both outlines are already down, so the two panel-coloured bars run into each other with no
    // outline across the joint.
    GameIconsDC::FillRect(dc, QRect(c.x() - 1, c.y() - 11, 2, 12), panel);
    GameIconsDC::FillRect(dc, QRect(c.x() - 4, c.y() - 8, 8, 1), panel);
}

namespace
{
// Each call starts with a fresh painter, so the caller's pen, clip and transform have no effect on
// the stored icon.
QImage Win32ForceIconsRenderOn(QSize size, QRgb ground, const std::function<void(QPainter&)>& render)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(ground);
    QPainter dc(&image);
    render(dc);
    return image;
}
} // namespace

// Finds the icon for these inputs or renders and stores it, then draws it at the point.
void Win32ForceIcons::DrawCachedIcon(QPainter& dc, QPoint point, UnitIconKind kind, const ForceIconUnitValues& data,
                                     const ForceIconDrawParams& options)
{
    // Everything that changes a pixel of the icon, packed in one go.
    const ForceIconColours& c = data.colours;
    // A value that changes the drawing but is missing from this list would make units share a
    // wrong picture. Fixed-point values go in raw, so a small change makes a new entry even if the
    // picture is the same. The name follows the fixed-size block, so the two cannot run together.
    const std::int32_t values[] = {
        static_cast<std::int32_t>(kind), options.GetUnitInfoMode(), options.UsePictorialSymbols(),
        options.IsExtendedInfoOn(), static_cast<std::int32_t>(c.fill.GetValue()),
        static_cast<std::int32_t>(c.light.GetValue()), static_cast<std::int32_t>(c.dark.GetValue()),
        static_cast<std::int32_t>(c.name.GetValue()), static_cast<std::int32_t>(c.primary.GetValue()),
        static_cast<std::int32_t>(c.secondary.GetValue()), data.icon.GetValue(0), data.icon.GetValue(1),
        data.icon.GetValue(2), data.icon.GetValue(3), data.icon.GetFlag(), data.bridges, data.recentActivity,
        data.allied, data.isRealUnit, data.missionTaskType, data.hasPendingOrders, data.routStatus,
        data.combatPowerClass, data.deployment, data.capacityFlag, data.supplyState, data.currentActionType,
        data.strength.GetRaw(), data.facing.GetRaw(), data.morale.GetRaw(), data.cohesion.GetRaw(),
        data.fatigue.GetRaw(), data.ammoLevel.GetRaw(), data.artyAmmoLevel.GetRaw(), data.basicsLevel.GetRaw(),
        data.fuelLevel.GetRaw(), data.infoQuality.GetRaw()};
    std::string& key = iconKey_;
    key.assign(reinterpret_cast<const char*>(values), sizeof(values));
    key.append(data.shortName);
    const std::uint64_t hash = std::hash<std::string_view>()(key);

    const QImage* found = FindCachedIcon(hash, key);
    if (found == nullptr) {
        // The first use creates the table; a full cache is dropped whole. Entries and slots must
        // be reset together, because the slots hold positions in the entries.
        if (iconEntries_.size() >= kIconCacheLimit || iconSlots_.empty()) {
            iconEntries_.clear();
            iconSlots_.assign(2 * kIconCacheLimit, IconSlot());
        }
        // Rendered over two grounds: a pixel the icon covers comes out the
        // same on both, any other pixel is left transparent.
        const auto render = [&](QPainter& target) { RenderUnitIcon(target, QPoint(0, 0), kind, data, options); };
        // Each form's extent: the full icon's extended column ends at (61, 39),
        // the small icon's marker and activity square at (36, 28).
        QSize size = MapViewGlobals::kLargeIconSize;
        switch (kind) {
        case UnitIconKind::Full: size = QSize(61, 39); break;
        case UnitIconKind::Large: break;
        case UnitIconKind::SmallExtended: size = QSize(36, 28); break;
        case UnitIconKind::Small: size = MapViewGlobals::kSmallIconSize; break;
        case UnitIconKind::Tiny: size = MapViewGlobals::kTinyIconSize; break;
        }
        // An unpainted corner is black on one image and white on the other, so it becomes 0. A
        // black border pixel is black on both and stays opaque. A pixel only partly covering the
        // ground would differ too and be dropped.
        const QImage onBlack = Win32ForceIconsRenderOn(size, qRgb(0, 0, 0), render);
        const QImage onWhite = Win32ForceIconsRenderOn(size, qRgb(255, 255, 255), render);
        // Pixels are either fully opaque or 0, and both are already valid in premultiplied form,
        // so they can be written directly.
        QImage icon(size, QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < icon.height(); ++y) {
            const auto* black = reinterpret_cast<const QRgb*>(onBlack.constScanLine(y));
            const auto* white = reinterpret_cast<const QRgb*>(onWhite.constScanLine(y));
            auto* out = reinterpret_cast<QRgb*>(icon.scanLine(y));
            for (int x = 0; x < icon.width(); ++x)
                out[x] = black[x] == white[x] ? (black[x] | 0xFF000000u) : 0u;
        }
        iconEntries_.push_back(CachedIcon{key, std::move(icon)});
        // The table is twice the limit, so a free slot is always found.
        const std::size_t mask = iconSlots_.size() - 1;
        std::size_t slot = static_cast<std::size_t>(hash) & mask;
        while (iconSlots_[slot].entry != 0)
            slot = (slot + 1) & mask;
        // The entry number is stored one higher than its index, after the push, because 0 marks a
        // free slot.
        iconSlots_[slot] = IconSlot{hash, static_cast<std::uint32_t>(iconEntries_.size())};
        found = &iconEntries_.back().image;
    }
    // The pointer is used at once; a later miss may clear the entries it points into.
    dc.drawImage(point, *found);
}

// Probes from the hash's slot to the first free one. That may end the search because single
// entries are never removed, so no gap opens inside a run.
const QImage* Win32ForceIcons::FindCachedIcon(std::uint64_t hash, const std::string& key) const
{
    // Before the first icon there is no table, and size() - 1 would wrap around.
    if (iconSlots_.empty())
        return nullptr;
    const std::size_t mask = iconSlots_.size() - 1;
    for (std::size_t slot = static_cast<std::size_t>(hash) & mask; iconSlots_[slot].entry != 0;
         slot = (slot + 1) & mask) {
        const IconSlot& candidate = iconSlots_[slot];
        if (candidate.hash == hash) {
            const CachedIcon& entry = iconEntries_[candidate.entry - 1];
            // Equal hashes do not prove equal inputs, so the full key decides; on a mismatch the
            // probing goes on.
            if (entry.key == key)
                return &entry.image;
        }
    }
    return nullptr;
}
