#include "mapview/Win32ForceIcons.h"

#include "mapview/GameIconsDC.h"
#include "mapview/MapViewGlobals.h"

#include "foundation/FPPoint.h"
#include "foundation/FPPolarCoord.h"

#include <QPainter>

#include <array>
#include <cstddef>

namespace
{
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
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
constexpr int Win32ForceIconsFloorMod(int value, int divisor)
{
    return value - divisor * Win32ForceIconsFloorDiv(value, divisor);
}
} // namespace

QRect GetSymbolRect(int symbol, int variant)
{
    const int row = Win32ForceIconsFloorDiv(symbol, 5) + (variant == 1 ? 10 : 0);
    return QRect(1 + 17 * Win32ForceIconsFloorMod(symbol, 5), 1 + 11 * row, 16, 10);
}

QRect GetPictogramRect(int pictogram, int set, bool secondBlock)
{
    const int base = secondBlock ? 595 : 222;
    return QRect(2 + 17 * Win32ForceIconsFloorMod(pictogram, 5),
                 base + 13 * (Win32ForceIconsFloorDiv(pictogram, 5) + 6 * set), 16, 10);
}

QRect GetSizeMarkerRect(int sizeMarker)
{
    return QRect(2 + 19 * Win32ForceIconsFloorMod(sizeMarker, 5), 456 + 8 * Win32ForceIconsFloorDiv(sizeMarker, 5),
                 18, 7);
}

int GetFacingMarker(CPodFloat facing)
{
    // Turned back by half a sector, the octant of the direction is the sector
    // the facing lies in; the markers count the other way round.
    const CPodFloat turned = facing - CPodFloat(0.392699081);
    const FPPoint<CPodFloat> direction(FPPolarCoord<CPodFloat>(turned, CPodFloat(1)));
    return (direction.GetOctant() + 7) % 8;
}

QRect GetFacingRect(CPodFloat facing)
{
    return QRect(88, 1 + 12 * GetFacingMarker(facing), 11, 11);
}

QRect GetDeploymentRect(int deployment)
{
    return QRect(88, 97 + 12 * deployment, 11, 11);
}

QRect GetRoutStateRect(int routState)
{
    return QRect(88, 169 + 12 * routState, 11, 11);
}

QRect GetCombatStatusRect(int level)
{
    return QRect(88, 241 + 12 * level, 11, 11);
}

QRect GetBridgeMarkRect()
{
    return QRect(88, 313, 5, 5);
}

QRect GetRampRect(int ramp)
{
    return QRect(101, 1 + 48 * ramp, 9, 48);
}

QRect GetRampSwatchRect(CPodFloat value, int ramp)
{
    if (ramp == 1)
        value = CPodFloat(1) - value;
    Clamp(CPodFloat(0), value, CPodFloat(1));
    const int offset = (CPodFloat(34) * value + CPodFloat(0.5)).ToInt();
    return QRect(101, 48 * ramp + 1 + offset, 9, 9);
}

QRect GetGlyphRect(char character)
{
    const QPoint origin = MapViewGlobals::kGlyphOrigin;
    if (character < Win32ForceIcons::kFirstGlyph || character > Win32ForceIcons::kLastGlyph)
        return QRect(origin.x(), origin.y(), 0, Win32ForceIcons::kGlyphHeight);
    const auto& box = kWin32ForceIconsGlyphs[static_cast<std::size_t>(character - Win32ForceIcons::kFirstGlyph)];
    return QRect(origin.x() + box.left, origin.y() + box.top, box.width, Win32ForceIcons::kGlyphHeight);
}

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
    return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}
} // namespace

Win32ForceIcons::Win32ForceIcons() : GameIcons(kResourceID, QSize(kSheetWidth, kSheetHeight))
{
}

bool Win32ForceIcons::HasGlyph(char character)
{
    if (character < kFirstGlyph || character > kLastGlyph)
        return false;
    const auto& box = kWin32ForceIconsGlyphs[static_cast<std::size_t>(character - kFirstGlyph)];
    return box.left != 0 || box.top != 0;
}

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
        x += glyph.width() + 1;
    }
}

int Win32ForceIcons::GetTextWidth(std::string_view text)
{
    int width = 0;
    for (const char character : text)
        width += character == ' ' ? 2 : GetGlyphRect(Win32ForceIconsFoldCase(character)).width() + 1;
    return width;
}

bool Win32ForceIcons::TextFitsIcon(std::string_view text)
{
    for (const char character : text)
        if (!HasGlyph(character))
            return false;
    return GetTextWidth(text) < kMaxTextWidth;
}

void Win32ForceIcons::DrawStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour,
                                      QColor backColour)
{
    GameIconsDC icons(*this);
    icons.SetStencilColours(dc, textColour, backColour);
    ForEachGlyph(point, text, [&](const QRect& glyph, QPoint at) { icons.DrawStencil(glyph, dc, at); });
}

void Win32ForceIcons::DrawCentredStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour,
                                             QColor backColour)
{
    DrawStencilText(dc, QPoint(point.x() - GetTextWidth(text) / 2, point.y()), text, textColour, backColour);
}

void Win32ForceIcons::DrawText(QPainter& dc, QPoint point, std::string_view text, QColor colour)
{
    GameIconsDC icons(*this);
    // Black where the glyphs are, the destination elsewhere; then the colour
    // laid into the black.
    icons.SetStencilColours(dc, Qt::black, Qt::white);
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
    if (photo < 0 || photo >= kEquipmentPhotoCount)
        return;
    GameIconsDC icons(*this);
    icons.DrawTransparent(GetEquipmentPhotoRect(photo), dc, point);
}
