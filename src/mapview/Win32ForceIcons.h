#pragma once

#include "mapview/GameIcons.h"

#include "pod/CPodFloat.h"

#include <QColor>
#include <QPoint>
#include <QRect>

#include <QImage>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class EstabForceIcon;
class QPainter;
struct ForceIconDrawParams;
struct ForceIconUnitValues;

// The force icon set: the sheet of unit symbols, markers, colour ramps,
// pictograms, size markers, the bitmap font and the equipment pictures, read
// piece by piece by the unit icons of the map and of the front end's lists.
// The sheet is a 128 x 830 picture whose white pixels are transparent; the
// functions below give the rectangle of each of its entries.
class Win32ForceIcons : public GameIcons
{
public:
    static constexpr std::int32_t kResourceID = 1072;
    static constexpr int kSheetWidth = 128;
    static constexpr int kSheetHeight = 830;

    // Entry counts of the sheet's regions.
    static constexpr int kSymbolCount = 50;
    static constexpr int kFacingCount = 8;
    static constexpr int kMarkerCount = 6; // deployment, rout-state and combat-status markers each
    static constexpr int kRampCount = 7;
    static constexpr int kPictogramCount = 30;
    static constexpr int kPictogramSetCount = 3;
    static constexpr int kSizeMarkerCount = 10;
    static constexpr int kEquipmentPhotoCount = 6;
    // The bitmap font covers '+' to 'Z'; every glyph is 8 pixels high.
    static constexpr char kFirstGlyph = '+';
    static constexpr char kLastGlyph = 'Z';
    static constexpr int kGlyphHeight = 8;
    // A text fits a large icon when it is narrower than the icon.
    static constexpr int kMaxTextWidth = 36;

    Win32ForceIcons();

    // True when the character lies in '+' .. 'Z' and has a glyph; lower case is not folded here.
    static bool HasGlyph(char character);
    // The sum of (glyph width + 1) over the characters, 2 for a blank.
    static int GetTextWidth(std::string_view text);
    // True when every character has a glyph and the text is narrower than a large icon.
    static bool TextFitsIcon(std::string_view text);
    // The leading whole words of a name that fit the width in the bitmap
    // font ("B Company" on a large icon's face is "B"): a name is never cut
    // inside a word, and one whose first word is too wide gives nothing.
    static std::string_view FitWholeWords(std::string_view name, int width);
    // The width of a large icon's face, where its name goes.
    static constexpr int kFaceTextWidth = 31;

    // The text in the bitmap font from its top-left point: its pixels in the
    // text colour, the rest of each glyph box in the background colour; a
    // blank advances 2 pixels and draws nothing.
    void DrawStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour, QColor backColour);
    // The same, centred across the point (x - width / 2), same top.
    void DrawCentredStencilText(QPainter& dc, QPoint point, std::string_view text, QColor textColour,
                                QColor backColour);
    // The text's pixels in the colour; the destination shows through the rest.
    void DrawText(QPainter& dc, QPoint point, std::string_view text, QColor colour);
    void DrawCentredText(QPainter& dc, QPoint point, std::string_view text, QColor colour);
    // A picture of equipment, transparently; numbers from 6 draw nothing.
    void DrawEquipmentPhoto(QPainter& dc, QPoint point, int photo);

    // The unit icons, from their top-left point, from the values of the
    // unit's display snapshot. Each first asks whether its
    // box can show in the destination's clip, and draws nothing when not.
    // The large icon; DrawFullIcon adds the extended column when the view asks for it.
    void DrawFullIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options);
    void DrawIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options);
    // The small icon; the extended form adds the information marker and the activity square.
    void DrawSmallIconExtended(QPainter& dc, QPoint point, const ForceIconUnitValues& data,
                               const ForceIconDrawParams& options);
    void DrawSmallIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options);
    void DrawTinyIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options);
    // The pin that marks where a unit really stands, around its point; yellow-framed when highlighted.
    void DrawLocationMarker(QPainter& dc, QPoint centre, const ForceIconUnitValues& data, bool highlighted);
    // The open box around a large or small icon's centre, in the destination's pen.
    static void DrawIconOutline(QPainter& dc, QPoint centre);
    static void DrawSmallIconOutline(QPainter& dc, QPoint centre);

    // A large icon drawn from an establishment's icon style (previews and lists).
    void DrawEstabIcon(QPainter& dc, QPoint point, const EstabForceIcon& style, std::string_view name);
    void DrawEstabIconWithSymbol(QPainter& dc, QPoint point, const EstabForceIcon& style, std::string_view name);
    // A new 36 x 33 image holding DrawEstabIconWithSymbol at (0, 0).
    QImage CreateEstabIconBitmap(const EstabForceIcon& style, std::string_view name);

    // The marker of a unit information mode; nothing for a mode outside 0 to 17.
    void DrawInfoMarker(QPainter& dc, QPoint point, int mode, const ForceIconUnitValues& data);

    // The pieces of an icon.
    void DrawSymbol(QPainter& dc, QPoint point, int symbol, int variant);
    void DrawPictogram(QPainter& dc, QPoint point, int pictogram, int set, bool secondBlock);
    void DrawSizeMarker(QPainter& dc, QPoint point, int sizeMarker, QColor ink, QColor panel);
    static void DrawHQFlag(QPainter& dc, QPoint point, QColor ink, QColor panel);
    void DrawBridgeMark(QPainter& dc, QPoint point, QColor ink, QColor panel);
    // A 5 x 5 square telling what the unit did lately (codes 1 to 4).
    static void DrawActivitySquare(QPainter& dc, QPoint point, int code);
    // The 11 x 11 black frame the information markers sit in.
    static void DrawFramedMarker(QPainter& dc, QPoint point);
    static void DrawColourSquare(QPainter& dc, QPoint point, QColor colour);
    void DrawRampSwatch(QPainter& dc, QPoint point, CPodFloat value, int ramp);
    // Seven rows of dark red for 0.8 and above, four from 0.4, two from 0.1, none below.
    static void DrawLevelGauge(QPainter& dc, QPoint point, CPodFloat value);
    // The rout status's frame with the combat-power class as one digit; no
    // digit for a negative class.
    void DrawCombatStatus(QPainter& dc, QPoint point, int digit, int level);
    void DrawTaskMarker(QPainter& dc, QPoint point, int taskType, bool pendingOrders);
    void DrawRoutStateMarker(QPainter& dc, QPoint point, int routState);
    void DrawDeploymentMarker(QPainter& dc, QPoint point, int deployment);
    void DrawFacingMarker(QPainter& dc, QPoint point, CPodFloat facing);

    // The bevelled boxes of the three sizes: the outline, the light and dark
    // edges, the upper panel in fill and (large and small) the lower panel.
    enum class BoxSize
    {
        Large,
        Small,
        Tiny
    };
    static void DrawBox(QPainter& dc, QPoint point, BoxSize size, QColor fill, QColor light, QColor dark,
                        QColor panel);
    // Whether any part of the rectangle can show in the destination (its
    // device and, when set, its clip).
    static bool IsRectVisible(const QPainter& dc, const QRect& rect);

    // Rendered unit icons kept for reuse; bounded, and emptied when full.
    static constexpr std::size_t kIconCacheLimit = 4096;
    std::size_t GetIconCacheSize() const { return iconEntries_.size(); }

private:
    enum class UnitIconKind
    {
        Full,
        Large,
        SmallExtended,
        Small,
        Tiny
    };
    // A unit icon from the cache, rendered on a miss: the map shows the same
    // icons frame after frame, and blitting one is far cheaper than building
    // it piece by piece from the sheet.
    void DrawCachedIcon(QPainter& dc, QPoint point, UnitIconKind kind, const ForceIconUnitValues& data,
                        const ForceIconDrawParams& options);
    void RenderUnitIcon(QPainter& dc, QPoint point, UnitIconKind kind, const ForceIconUnitValues& data,
                        const ForceIconDrawParams& options);
    // The cached icons in the order they were made, and an open-addressed
    // table of (hash, entry number + 1) twice the limit in size: a lookup
    // probes one flat array instead of walking a hash map's nodes, which
    // at a thousand units per frame was a good part of the frame.
    struct CachedIcon
    {
        std::string key;
        QImage image;
    };
    struct IconSlot
    {
        std::uint64_t hash = 0;
        std::uint32_t entry = 0;
    };
    const QImage* FindCachedIcon(std::uint64_t hash, const std::string& key) const;
    std::vector<CachedIcon> iconEntries_;
    std::vector<IconSlot> iconSlots_;
    std::string iconKey_; // reused, so a lookup allocates nothing

    void DrawLargeIcon(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options,
                       bool extendedColumn);
    void DrawSmallIconBody(QPainter& dc, QPoint point, const ForceIconUnitValues& data,
                           const ForceIconDrawParams& options);
    void DrawUnitSymbol(QPainter& dc, QPoint point, const ForceIconUnitValues& data, const ForceIconDrawParams& options);

    // Both text forms: each glyph's rectangle and its place, from the left.
    template <class DrawGlyph>
    static void ForEachGlyph(QPoint point, std::string_view text, DrawGlyph drawGlyph);
};

// The rectangles of the force icon sheet's entries. Numbers outside a
// region's range give rectangles outside it, which the icon set draws as nothing.
// A symbol, 16 x 10: variant 1 the grey-framed row, any other variant the black one.
QRect GetSymbolRect(int symbol, int variant);
// A pictogram, 16 x 10, of set 0, 1 or 2 (black, pale, yellow), in the first or second block.
QRect GetPictogramRect(int pictogram, int set, bool secondBlock);
QRect GetSizeMarkerRect(int sizeMarker);
// The facing marker of an angle in radians: marker 0 for north, counting clockwise in steps of 45 degrees.
QRect GetFacingRect(CPodFloat facing);
int GetFacingMarker(CPodFloat facing);
QRect GetDeploymentRect(int deployment);
QRect GetRoutStateRect(int routState);
QRect GetCombatStatusRect(int level);
QRect GetBridgeMarkRect();
// The whole colour ramp, and the 9 x 9 swatch of a value from 0 (top, dark) to 1 of it.
QRect GetRampRect(int ramp);
QRect GetRampSwatchRect(CPodFloat value, int ramp);
// The glyph box of a character; the empty rectangle at (0, 0) for one without a glyph.
QRect GetGlyphRect(char character);
QRect GetEquipmentPhotoRect(int photo);
