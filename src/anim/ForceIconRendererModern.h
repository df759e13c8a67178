#pragma once

#include "anim/IForceIconRenderer.h"

#include "mapview/Singleton.h"

#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

namespace D2D {
class D2DService;
}
class QTransform;
class Win32UnitGlyph;
struct ForceIconUnitValues;

// The anti-aliased look of units on the map: the unit's symbol from the
// symbol sheets at a fixed pixel size whatever the zoom (48, 36, 24 or 16
// pixels), with its size marker, information tiles, headquarters badge and
// outlined name and activity labels, and the footprint as vector outlines.
// Two symbol sets: 1 paints the marks of one sheet in the unit's colours
// over a filled frame; 2 takes finished pictures from an organisational and
// a pictorial sheet per side and size. The style selector sets the set
// before every call.
//
// A sheet that is missing, not a PNG picture or too small for a cell the
// drawing reads leaves the symbols it would give blank, with one line in the
// game log naming the file; a drawing failure loses that one icon and is
// logged with the operation's name. Interface thread only.
class ForceIconRendererModern final : public IForceIconRenderer, public Singleton<ForceIconRendererModern>
{
public:
    static constexpr std::int32_t kLargeSize = 48;
    static constexpr std::int32_t kNormalSize = 36;
    static constexpr std::int32_t kSmallSize = 24;
    static constexpr std::int32_t kTinySize = 16;

    // Which sheet serves a symbol: ordered field by field, false before true.
    struct SheetKey
    {
        std::int32_t symbolSet = 0;
        std::int32_t kind = 0; // 0 organisational, 1 pictorial
        std::int32_t pixelSize = 0;
        bool friendly = false;
        friend bool operator<(const SheetKey& a, const SheetKey& b);
    };

    // Registers the sheets of the content root's folder with the drawing service.
    ForceIconRendererModern();
    ~ForceIconRendererModern() override;

    // 1 or 2; any other set draws no symbol (the decorations still show).
    void SetSymbolSet(std::int32_t symbolSet) { m_symbolSet = symbolSet; }
    std::int32_t GetSymbolSet() const { return m_symbolSet; }

    void DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params) override;
    void DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                    const ForceIconDrawParams& params) override;
    void DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                   const ForceIconDrawParams& params) override;
    void DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                  const ForceIconDrawParams& params) override;
    // Filled at half opacity in the icon's fill colour when the view's
    // footprint style asks for it (3 rounded, 1 box), then outlined two
    // pixels wide in the command's colour; a unit that has a move value
    // gets the arched box instead of the ellipse; the box leaves its rear open.
    void DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                     const ForceIconDrawParams& params) override;
    void DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                 const ForceIconDrawParams& params) override;
    // White when highlighted, else blue for an own unit and red for an enemy.
    FPColor GetFootprintOutlineColour(const GameAnimForceData& data, bool highlighted) override;
    bool IsIconVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                       const ForceIconDrawParams& params, QSize halfSize) override;
    // The icon's colours, through the unit's colour filter when the drawing asks for it.
    void GetIconColours(const GameAnimForceData& data, const ForceIconDrawParams& params,
                        ForceIconColours& colours) override;

    // Makes the glyph of the current set for the pictorial flag, pixel size
    // and side, replacing the last one; null for a set other than 1 and 2.
    Win32UnitGlyph* CreateGlyph(bool pictorial, std::int32_t pixelSize, bool enemy);
    // The image id of the sheet of the key; 0 when no sheet serves it.
    std::int32_t GetSheetId(const SheetKey& key) const;

    // Registers the sheets of the folder afresh (a test's folder, or the
    // content root's again after the drawing service let its images go).
    void RegisterSheets(const std::filesystem::path& folder);
    // The content root's folder of the symbol sheets.
    static std::filesystem::path GetDefaultSheetFolder();

    // An angle in radians to degrees, in fixed point: a * 180 / pi.
    static CPodFloat RadiansToDegrees(CPodFloat radians);
    // The label's text as the drawing's wide text, converted once and kept
    // for the program's life; a text longer than 511 characters gives "".
    static const QString& WidenText(const std::string& text);
    // The digit of the Combat Status tile: "0" to "10" (a value beyond is
    // shown as the nearest of them).
    static std::string GetCombatPowerText(std::int32_t combatPowerClass);

    enum class Size
    {
        Large,
        Normal,
        Small,
        Tiny
    };
    // The icon of the unit's values centred on the map location: what the
    // four drawing operations do with a unit's snapshot.
    void DrawIcon(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                  const FPPoint<int32_t>& location, const ForceIconDrawParams& params, Size size);
    // The footprint around the location: frontage across the facing, depth
    // along it; filled when the style asks for it (1 box, 3 rounded).
    struct Footprint
    {
        FPPoint<int32_t> location;
        std::int32_t frontage = 0;
        std::int32_t depth = 0;
        CPodFloat facing;
        bool hasMoveValue = false;
        std::int32_t style = 0;
    };
    void DrawFootprint(Win32GameAnimRefreshContext& context, const Footprint& footprint,
                       const ForceIconColours& colours, bool rounded);

private:
    void DrawIconLogged(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                        const FPPoint<int32_t>& location, const ForceIconDrawParams& params, Size size,
                        const char* operation);
    // A composed icon, kept until the values it shows change: the picture
    // and where its top-left pixel lies from the unit's pixel.
    struct Composed
    {
        QImage image;
        QPoint offset;
    };
    // Enough for every unit of a large battle in view; past it the pictures
    // are made again as they are drawn.
    static constexpr std::size_t kComposedLimit = 2048;
    // Draws the icon into a picture of its own; false, logging the failure
    // under the operation's name, when the drawing failed.
    bool Compose(const ForceIconUnitValues& values, const ForceIconDrawParams& params, Size size,
                 const char* operation, Composed& composed);
    std::string ComposedKey(const ForceIconUnitValues& values, const ForceIconDrawParams& params, Size size) const;
    void DrawDecorations(D2D::D2DService& service, const ForceIconUnitValues& values,
                         const ForceIconDrawParams& params, Size size, const QTransform& place, int zoom);
    bool IsFootprintVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                            const ForceIconDrawParams& params);
    static Footprint FootprintOf(const GameAnimForceData& data, const ForceIconDrawParams& params);
    void DrawFootprintLogged(Win32GameAnimRefreshContext& context, const Footprint& footprint,
                             const ForceIconColours& colours, bool rounded, const char* operation);
    // The glyph's symbol when its sheet holds the row; otherwise nothing,
    // reported once for the sheet.
    void DrawSymbol(D2D::D2DService& service, Win32UnitGlyph& glyph, const ForceIconColours& colours,
                    const ForceIconUnitValues& values);
    void DrawSizeMarker(D2D::D2DService& service, const ForceIconColours& colours, const ForceIconUnitValues& values);
    void DrawInfoTile(D2D::D2DService& service, std::int32_t mode, const ForceIconUnitValues& values);
    void DrawHQBadge(D2D::D2DService& service, const ForceIconUnitValues& values);
    void DrawNameLabel(D2D::D2DService& service, const ForceIconUnitValues& values, bool selected);
    void DrawActivityLabel(D2D::D2DService& service, const ForceIconUnitValues& values);
    // A cell of the marker or task sheet into the rectangle, when the sheet holds it.
    bool DrawCell(D2D::D2DService& service, std::int32_t imageId, const QRect& cell, const QRectF& target);
    // The sheet of the id, or null (reported once) when it is missing or smaller than the rectangle.
    const QImage* GetSheet(D2D::D2DService& service, std::int32_t imageId, const QRect& needed);
    void ReportSheet(std::int32_t imageId, const std::string& problem);
    void RegisterSheet(D2D::D2DService& service, std::int32_t imageId, bool png);

    QPainterPath m_circle;
    QPainterPath m_archedBox;
    QPainterPath m_archedOutline;
    QPainterPath m_box;
    QPainterPath m_boxOutline;
    QRectF m_unitRect{-0.5, -0.5, 1.0, 1.0};
    std::unique_ptr<Win32UnitGlyph> m_currentGlyph;
    std::int32_t m_symbolSet = 0;
    std::map<SheetKey, std::int32_t> m_sheets;
    // Each sheet's file, and the sheets already reported as unusable.
    std::map<std::int32_t, std::filesystem::path> m_files;
    std::set<std::int32_t> m_reported;
    std::unordered_map<std::string, Composed> m_composed;
};
