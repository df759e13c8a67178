/*
 * Draws unit icons and footprints through Qt painters, taking the symbols from picture sheets. An
 * icon request is culled by its screen area, looked up by a key of its shown values, and on a miss
 * painted into a scratch image, cropped and cached, so that a repeated draw is one image copy.
 * Footprints skip the cache and are stroked straight onto the view. The sheets are registered with
 * the shared drawing service when the renderer is constructed; a sheet found unusable is logged
 * once and its symbols stay blank.
 */
#include "anim/ForceIconRendererModern.h"

#include "anim/ForceIconRendererTraditional.h"
#include "anim/GameAnimForceData.h"
#include "anim/Win32GameAnimRefreshContext.h"
#include "app/GameLog.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FPMapViewOptions.h"
#include "mapview/D2DRuntimeException.h"
#include "mapview/D2DService.h"
#include "mapview/ForceIconColours.h"
#include "mapview/ForceIconDrawParams.h"
#include "mapview/ForceIconSymbolSheets.h"
#include "mapview/ForceIconUnitValues.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32TaskIcons.h"
#include "mapview/Win32UnitGlyph_2525C.h"
#include "mapview/Win32UnitGlyph_APP6.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <array>
#include <fstream>
#include <tuple>
#include <unordered_map>

namespace
{
using ModernSheets = ForceIconSymbolSheets;

constexpr QRectF kModernMarkerRect{-0.25, -0.125, 0.5, 0.25};
constexpr QRectF kModernTileRect{-0.9, -0.9, 1.8, 1.8};
constexpr QRectF kModernDigitRect{-0.4, -0.6, 1.0, 1.2};
constexpr qreal kModernTileFrameWidth = 0.25;

// (red, green, blue) as the 0x00BBGGRR colour the service keys its brushes by.
FPColor ModernRgb(int red, int green, int blue)
{
    return FPColor(static_cast<std::uint32_t>(red) | static_cast<std::uint32_t>(green) << 8 |
                   static_cast<std::uint32_t>(blue) << 16);
}

struct ModernActivity
{
    const char* text;
    FPColor fill;
    FPColor outline;
};

// The rows stand in the order of the activity numbers 1 to 4, which DrawActivityLabel turns into
// an index by taking 1 away. The longest text, Taking Casualties, has 17 characters, the least
// label length that the icon's picture makes room for; a longer text here needs that number
// raised.
const std::array<ModernActivity, 4>& ModernActivities()
{
    static const std::array<ModernActivity, 4> activities{{
        {"Firing", ModernRgb(0, 188, 242), ModernRgb(0, 0, 128)},
        {"Under Fire", ModernRgb(255, 198, 0), ModernRgb(145, 112, 0)},
        {"Taking Casualties", ModernRgb(255, 198, 0), ModernRgb(244, 0, 0)},
        {"Surrendering", ModernRgb(255, 198, 0), ModernRgb(51, 51, 51)},
    }};
    return activities;
}

// A decoration at (dx, dy) in units of u pixels: one unit is u pixels on screen.
QTransform ModernPlace(qreal dx, qreal dy, int unitPixels, int zoom, const QTransform& location)
{
    // Qt applies the leftmost transform first: the offset is taken in units, then scaled to
    // pixels, then moved to the location. An offset of 4 with a unit of 8 at zoom 0 lands 32
    // pixels to the right.
    const qreal scale = static_cast<qreal>(static_cast<std::int64_t>(unitPixels) << zoom);
    return QTransform::fromTranslate(dx, dy) * QTransform::fromScale(scale, scale) * location;
}

bool ModernIsPng(const std::filesystem::path& path)
{
    // A file that is missing or shorter than eight bytes fails the read and counts as no PNG.
    std::ifstream in(path, std::ios::binary);
    char signature[8] = {};
    if (!in.read(signature, sizeof signature))
        return false;
    static constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return std::equal(std::begin(kPng), std::end(kPng), reinterpret_cast<const unsigned char*>(signature));
}

CPodFloat ModernLevel(CPodFloat value)
{
    // A level below 0 is shown as a full one. DrawInfoTile uses this for the artyAmmoLevel and
    // fuelLevel tiles; the other levels go to their ramps as they are.
    return value < CPodFloat(0) ? CPodFloat(1) : value;
}
} // namespace

bool operator<(const ForceIconRendererModern::SheetKey& a, const ForceIconRendererModern::SheetKey& b)
{
    return std::tie(a.symbolSet, a.kind, a.pixelSize, a.friendly) <
           std::tie(b.symbolSet, b.kind, b.pixelSize, b.friendly);
}

ForceIconRendererModern::ForceIconRendererModern()
{
    RegisterSheets(GetDefaultSheetFolder());
    // The shapes are built around the origin with their sides one unit apart, so stretching by
    // frontage and depth gives them their size on the map. With a frontage of 300 and a depth of
    // 200 the circle becomes an ellipse of 300 by 200.
    m_circle = D2D::D2DService::CreateEllipseGeometry(QRectF(-0.5, -0.5, 1.0, 1.0));
    // The arched box: straight sides and rear, its front bowed forward.
    m_archedBox.moveTo(0.5, 0.5);
    m_archedBox.lineTo(0.5, -0.5);
    m_archedBox.cubicTo(0.5, -0.5, 0.0, -1.0, -0.5, -0.5);
    m_archedBox.lineTo(-0.5, 0.5);
    m_archedBox.lineTo(0.5, 0.5);
    m_archedBox.closeSubpath();
    // The outlines run from the right rear corner round the front to the left rear corner and stay
    // open, so a stroked footprint has no line along its rear. Their closed twins serve for
    // filling.
    m_archedOutline.moveTo(0.5, 0.5);
    m_archedOutline.lineTo(0.5, -0.5);
    m_archedOutline.cubicTo(0.5, -0.5, 0.0, -1.0, -0.5, -0.5);
    m_archedOutline.lineTo(-0.5, 0.5);
    m_box.moveTo(0.5, 0.5);
    m_box.lineTo(0.5, -0.5);
    m_box.lineTo(-0.5, -0.5);
    m_box.lineTo(-0.5, 0.5);
    m_box.lineTo(0.5, 0.5);
    m_box.closeSubpath();
    m_boxOutline.moveTo(0.5, 0.5);
    m_boxOutline.lineTo(0.5, -0.5);
    m_boxOutline.lineTo(-0.5, -0.5);
    m_boxOutline.lineTo(-0.5, 0.5);
}

ForceIconRendererModern::~ForceIconRendererModern() = default;

std::filesystem::path ForceIconRendererModern::GetDefaultSheetFolder()
{
    return FPContentFolders::GetContentRoot() / ModernSheets::kFolder;
}

void ForceIconRendererModern::RegisterSheet(D2D::D2DService& service, std::int32_t imageId, bool png)
{
    const std::filesystem::path& path = m_files[imageId];
    if (service.GetImage(imageId) != nullptr)
        return;
    // A sheet the program paints through must be the PNG picture it expects,
    // whatever its name says.
    if ((png && !ModernIsPng(path)) || !service.RegisterImage(path.string(), imageId))
        ReportSheet(imageId, std::string("cannot be read as a ") + (png ? "PNG " : "") + "picture");
}

void ForceIconRendererModern::RegisterSheets(const std::filesystem::path& folder)
{
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    // What is known of earlier sheets goes first: the reports, so that a sheet may be tried again,
    // and the composed pictures, which were painted from the sheets known before. Each path must
    // then stand in m_files before RegisterSheet is called, because it is looked up there by id.
    m_sheets.clear();
    m_files.clear();
    m_reported.clear();
    m_composed.clear();
    m_files[ModernSheets::kMarkerSheetId] = folder / ModernSheets::kMarkerSheetFile;
    m_files[ModernSheets::kTaskSheetId] = folder / ModernSheets::kTaskSheetFile;
    m_files[ModernSheets::kSingleSheetId] = folder / ModernSheets::kSingleSheetFile;
    RegisterSheet(service, ModernSheets::kMarkerSheetId, true);
    RegisterSheet(service, ModernSheets::kTaskSheetId, false);
    RegisterSheet(service, ModernSheets::kSingleSheetId, true);
    // Symbol set 1 keeps its symbols on one sheet, so its kinds, sizes and sides lead to the same
    // id. Set 2 has the sheets its list names, and a combination outside the list gets id 0 from
    // GetSheetId.
    for (std::int32_t kind : {0, 1})
        for (std::int32_t size : ModernSheets::kSizes)
            for (bool friendly : {false, true})
                m_sheets[SheetKey{1, kind, size, friendly}] = ModernSheets::kSingleSheetId;
    for (const ModernSheets::Sheet& sheet : ModernSheets::kSetTwoSheets) {
        m_files[sheet.id] = folder / sheet.file;
        RegisterSheet(service, sheet.id, true);
        m_sheets[SheetKey{2, sheet.kind, sheet.size, sheet.friendly}] = sheet.id;
    }
}

void ForceIconRendererModern::ReportSheet(std::int32_t imageId, const std::string& problem)
{
    // m_reported has two uses: the insert fails for a sheet reported before, which keeps the log
    // to one line per sheet, and GetSheet refuses a sheet found in it. Reporting a sheet therefore
    // turns it off until RegisterSheets clears the set.
    if (!m_reported.insert(imageId).second)
        return;
    const auto found = m_files.find(imageId);
    const std::string file = found != m_files.end() ? found->second.string() : std::to_string(imageId);
    GetGameLog().WriteLine("ForceIconRendererModern: the symbol sheet " + file + " " + problem +
                           "; the symbols it holds are left blank");
}

// Returns the sheet when it can serve the cell, or null when the caller should draw nothing from
// it. The picture belongs to the service, which may drop it, so fetch the pointer afresh for each
// use and do not keep it.
const QImage* ForceIconRendererModern::GetSheet(D2D::D2DService& service, std::int32_t imageId, const QRect& needed)
{
    if (m_reported.count(imageId) != 0)
        return nullptr;
    const QImage* sheet = service.GetImage(imageId);
    if (sheet == nullptr) {
        // The service lets its images go with a lost drawing surface: the
        // sheet is read again, once.
        const auto found = m_files.find(imageId);
        if (found == m_files.end())
            return nullptr;
        const bool png = found->second.extension() == ".png";
        if ((png && !ModernIsPng(found->second)) || !service.RegisterImage(found->second.string(), imageId)) {
            ReportSheet(imageId, std::string("cannot be read as a ") + (png ? "PNG " : "") + "picture");
            return nullptr;
        }
        sheet = service.GetImage(imageId);
    }
    // A cell that reaches outside the sheet counts against the whole sheet: it is reported and
    // stays blank for later cells too, even for those that would fit. A sheet still missing after
    // it was registered again gives null without a report.
    if (sheet == nullptr || !sheet->rect().contains(needed)) {
        if (sheet != nullptr)
            ReportSheet(imageId, "is " + std::to_string(sheet->width()) + " x " + std::to_string(sheet->height()) +
                                     " pixels, too small for the cell at (" + std::to_string(needed.x()) + ", " +
                                     std::to_string(needed.y()) + ") of " + std::to_string(needed.width()) + " x " +
                                     std::to_string(needed.height()));
        return nullptr;
    }
    return sheet;
}

std::int32_t ForceIconRendererModern::GetSheetId(const SheetKey& key) const
{
    const auto found = m_sheets.find(key);
    return found != m_sheets.end() ? found->second : 0;
}

// Makes the glyph for the current symbol set. m_currentGlyph owns it, so the returned pointer is
// good until the next call. A set other than 1 or 2 gives null. Both sheet ids are passed along,
// and the last constructor argument is true when the organisational symbols are wanted.
Win32UnitGlyph* ForceIconRendererModern::CreateGlyph(bool pictorial, std::int32_t pixelSize, bool enemy)
{
    m_currentGlyph.reset();
    const bool friendly = !enemy;
    if (m_symbolSet != 1 && m_symbolSet != 2)
        return nullptr;
    const std::int32_t organisational = GetSheetId(SheetKey{m_symbolSet, 0, pixelSize, friendly});
    const std::int32_t pictorialId = GetSheetId(SheetKey{m_symbolSet, 1, pixelSize, friendly});
    if (m_symbolSet == 2)
        m_currentGlyph = std::make_unique<Win32UnitGlyph_2525C>(organisational, pictorialId, !pictorial);
    else
        m_currentGlyph = std::make_unique<Win32UnitGlyph_APP6>(organisational, pictorialId, !pictorial);
    m_currentGlyph->SetCellSize(pixelSize);
    return m_currentGlyph.get();
}

CPodFloat ForceIconRendererModern::RadiansToDegrees(CPodFloat radians)
{
    return radians * CPodFloat(180) / CPodFloat(3.14159265);
}

const QString& ForceIconRendererModern::WidenText(const std::string& text)
{
    // Labels repeat every frame: each text is converted once.
    static std::unordered_map<std::string, QString> cache;
    // References into an unordered_map stay valid when it grows, so the result may be held across
    // later calls. A text of 512 characters or more is stored as an empty string.
    const auto found = cache.find(text);
    if (found != cache.end())
        return found->second;
    QString wide = text.size() < 512 ? QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())) : QString();
    return cache.emplace(text, std::move(wide)).first->second;
}

std::string ForceIconRendererModern::GetCombatPowerText(std::int32_t combatPowerClass)
{
    return std::to_string(std::clamp(combatPowerClass, 0, 10));
}

void ForceIconRendererModern::GetIconColours(const GameAnimForceData& data, const ForceIconDrawParams& params,
                                             ForceIconColours& colours)
{
    colours = ForceIconRendererTraditional::ReadUnitValues(data, params).colours;
}

FPColor ForceIconRendererModern::GetFootprintOutlineColour(const GameAnimForceData& data, bool highlighted)
{
    if (highlighted)
        return ModernRgb(255, 255, 255);
    return data.IsRealUnit() ? ModernRgb(0, 0, 255) : ModernRgb(255, 0, 0);
}

bool ForceIconRendererModern::IsIconVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                            const ForceIconDrawParams&, QSize halfSize)
{
    return IsViewRectVisible(context, ForceIconRendererTraditional::GetDisplayLocation(data), halfSize);
}

// The four sized entries differ in the size and in the prefix that a failure puts into the log.
// They take the unit values and the place from the traditional renderer's readers; DrawIcon serves
// a caller that already has both.
void ForceIconRendererModern::DrawLarge(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                        const ForceIconDrawParams& params)
{
    DrawIconLogged(context, ForceIconRendererTraditional::ReadUnitValues(data, params),
                   ForceIconRendererTraditional::GetDisplayLocation(data), params, Size::Large,
                   "ForceIconRendererModern::DrawLarge: ");
}

void ForceIconRendererModern::DrawNormal(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                         const ForceIconDrawParams& params)
{
    DrawIconLogged(context, ForceIconRendererTraditional::ReadUnitValues(data, params),
                   ForceIconRendererTraditional::GetDisplayLocation(data), params, Size::Normal,
                   "ForceIconRendererModern::DrawNormal: ");
}

void ForceIconRendererModern::DrawSmall(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                        const ForceIconDrawParams& params)
{
    DrawIconLogged(context, ForceIconRendererTraditional::ReadUnitValues(data, params),
                   ForceIconRendererTraditional::GetDisplayLocation(data), params, Size::Small,
                   "ForceIconRendererModern::DrawSmall: ");
}

void ForceIconRendererModern::DrawTiny(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                       const ForceIconDrawParams& params)
{
    DrawIconLogged(context, ForceIconRendererTraditional::ReadUnitValues(data, params),
                   ForceIconRendererTraditional::GetDisplayLocation(data), params, Size::Tiny,
                   "ForceIconRendererModern::DrawTiny: ");
}

void ForceIconRendererModern::DrawIcon(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                                       const FPPoint<int32_t>& location, const ForceIconDrawParams& params, Size size)
{
    DrawIconLogged(context, values, location, params, size, "ForceIconRendererModern::DrawIcon: ");
}

void ForceIconRendererModern::DrawIconLogged(Win32GameAnimRefreshContext& context, const ForceIconUnitValues& values,
                                             const FPPoint<int32_t>& location, const ForceIconDrawParams& params,
                                             Size size, const char* operation)
{
    // The Size value is the index into this list. Compose and DrawDecorations hold the same list,
    // and the three must agree, or an icon would be culled, composed and decorated for different
    // sizes.
    static constexpr std::int32_t kPixels[] = {kLargeSize, kNormalSize, kSmallSize, kTinySize};
    const std::int32_t pixels = kPixels[static_cast<int>(size)];
    QPainter* dc = context.GetDC();
    if (dc == nullptr)
        return;
    // Culled by what the icon covers on screen: the symbol with its tiles
    // around it, and the labels to its right; never by map metres.
    const std::string& name = params.IsSelected() ? values.longName : values.shortName;
    // Ten pixels are reserved per character, for at least 17 characters. A name of 8 letters thus
    // gives 10 * 17 + 40 = 210 pixels, since the activity label below it may be longer than the
    // name.
    const int labels = 10 * static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(name.size(), 17), 512)) + 40;
    const int reach = pixels / 2 + 48;
    // The unit's own pixel: the modern icons are centred on it, so the draw
    // offset that places the traditional icons does not apply.
    int offsetX = 0;
    int offsetY = 0;
    context.GetDrawOffset(offsetX, offsetY);
    const QPoint centre = context.MapToView(location) - QPoint(offsetX, offsetY);
    const QRect covered(QPoint(centre.x() - reach, centre.y() - reach),
                        QPoint(centre.x() + reach + labels, centre.y() + reach));
    if (!Win32ForceIcons::IsRectVisible(*dc, covered))
        return;
    // Icons repeat frame after frame: each is composed once and kept until
    // what it shows changes.
    const std::string key = ComposedKey(values, params, size);
    auto found = m_composed.find(key);
    if (found == m_composed.end()) {
        Composed composed;
        // A failed composition is not cached, so the icon is left out this time and tried again at
        // its next draw.
        if (!Compose(values, params, size, operation, composed))
            return;
        // At the limit the whole cache is dropped rather than single pictures. That invalidates
        // the iterators, so found is taken from the insertion.
        if (m_composed.size() >= kComposedLimit)
            m_composed.clear();
        found = m_composed.emplace(key, std::move(composed)).first;
    }
    // An icon that left no pixel is cached with a null image: there is nothing to draw, but the
    // entry spares a new composition.
    if (!found->second.image.isNull())
        dc->drawImage(centre + found->second.offset, found->second.image);
}

// Packs what the picture depends on into a byte string. Whatever Compose and the methods it calls
// read from the values or the parameters has to be added here, or a changed unit would keep its
// old picture. Values go in whether or not the info mode shows them, so a change in morale
// composes a new picture even when no morale tile is drawn.
std::string ForceIconRendererModern::ComposedKey(const ForceIconUnitValues& values, const ForceIconDrawParams& params,
                                                 Size size) const
{
    std::string key;
    key.reserve(256);
    // Each value takes eight raw bytes, so the fields keep fixed places and neighbouring numbers
    // cannot run together into the key of another unit.
    const auto add = [&key](std::int64_t value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    const auto colour = [&add](FPColor value) { add(value.GetValue()); };
    add(m_symbolSet);
    add(static_cast<int>(size));
    add(params.UsePictorialSymbols());
    add(params.IsSelected());
    add(params.IsExtended());
    add(params.GetUnitInfoMode());
    for (FPColor value : {values.colours.fill, values.colours.light, values.colours.dark, values.colours.name,
                          values.colours.primary, values.colours.secondary})
        colour(value);
    for (std::int32_t i = 0; i < EstabForceIcon::kColourCount; ++i)
        colour(values.icon.GetColour(i));
    for (std::int32_t i = 0; i < EstabForceIcon::kValueCount; ++i)
        add(values.icon.GetValue(i));
    add(values.icon.GetFlag());
    for (std::int64_t value :
         {std::int64_t{values.recentActivity}, std::int64_t{values.isRealUnit}, std::int64_t{values.missionTaskType},
          std::int64_t{values.hasPendingOrders}, std::int64_t{values.routStatus}, std::int64_t{values.strength.GetRaw()},
          std::int64_t{values.combatPowerClass}, std::int64_t{values.deployment}, std::int64_t{values.facing.GetRaw()},
          std::int64_t{values.morale.GetRaw()}, std::int64_t{values.cohesion.GetRaw()},
          std::int64_t{values.fatigue.GetRaw()}, std::int64_t{values.capacityFlag},
          std::int64_t{values.ammoLevel.GetRaw()}, std::int64_t{values.artyAmmoLevel.GetRaw()},
          std::int64_t{values.basicsLevel.GetRaw()}, std::int64_t{values.fuelLevel.GetRaw()},
          std::int64_t{values.supplyState}, std::int64_t{values.infoQuality.GetRaw()},
          std::int64_t{values.currentActionType}})
        add(value);
    // The name shown last: its length is the rest of the key.
    key += params.IsSelected() ? values.longName : values.shortName;
    return key;
}

// Paints the icon into a transparent scratch image, cuts it down to its painted part and records
// where that part lies relative to the unit's pixel. Returns false when the drawing service throws
// its runtime exception, which is logged under the caller's prefix; an icon without a painted
// pixel is a success with a null image.
bool ForceIconRendererModern::Compose(const ForceIconUnitValues& values, const ForceIconDrawParams& params, Size size,
                                      const char* operation, Composed& composed)
{
    static constexpr std::int32_t kPixels[] = {kLargeSize, kNormalSize, kSmallSize, kTinySize};
    const std::int32_t pixels = kPixels[static_cast<int>(size)];
    const std::string& name = params.IsSelected() ? values.longName : values.shortName;
    const int reach = pixels / 2 + 48;
    const int labels = 10 * static_cast<int>(std::min<std::size_t>(std::max<std::size_t>(name.size(), 17), 200)) + 40;
    // For a 32 pixel icon and a name of 10 letters the reach is 16 + 48 = 64 and the label room
    // 210, so the image measures 338 x 128 with the unit at (64, 64).
    QImage scratch(2 * reach + labels, 2 * reach, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    Win32UnitGlyph* glyph = CreateGlyph(params.UsePictorialSymbols(), pixels, !values.isRealUnit);
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    // The service clips to the view it is bound to; the picture is drawn whole.
    const QRect bound = service.GetBindRect();
    service.SetBindRect(0, 0, scratch.width(), scratch.height());
    // The destructor puts the earlier bounds back on each way out, the failed one included.
    // QRect's right and bottom are the last pixels inside, hence the 1 added.
    struct RestoreBind
    {
        D2D::D2DService& service;
        QRect rect;
        ~RestoreBind()
        {
            if (rect.isValid())
                service.SetBindRect(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1);
            else
                service.SetBindRect(0, 0, 0, 0);
        }
    } restore{service, bound};
    QPainter painter(&scratch);
    try {
        service.BeginDraw(painter);
        QPainter& target = *service.GetRenderTarget();
        // One unit of the picture is one pixel, the unit's pixel at (reach, reach).
        const QTransform at = QTransform::fromTranslate(reach, reach);
        // The symbol is drawn in units of the icon size: scaled first, then moved to the unit's
        // pixel. DrawDecorations builds its own transforms from the plain move, with zoom 0
        // because the scratch image is measured in screen pixels. It also runs when an unknown
        // symbol set left no glyph.
        target.setWorldTransform(QTransform::fromScale(pixels, pixels) * at);
        if (glyph != nullptr)
            DrawSymbol(service, *glyph, values.colours, values);
        DrawDecorations(service, values, params, size, at, 0);
        service.EndDraw();
    } catch (const D2D::D2DRuntimeException& failure) {
        service.EndDraw();
        GetGameLog().WriteLine(std::string(operation) + failure.what());
        return false;
    }
    painter.end();
    // Kept as small as what was drawn.
    int left = scratch.width();
    int right = -1;
    int top = scratch.height();
    int bottom = -1;
    // Finds the smallest box around the pixels that are not fully transparent. Left and top start
    // past the far edge and right and bottom at -1, so the first such pixel sets all four, and a
    // right still at -1 means that nothing was painted.
    for (int y = 0; y < scratch.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scratch.constScanLine(y));
        for (int x = 0; x < scratch.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return true;
    composed.image = scratch.copy(QRect(QPoint(left, top), QPoint(right, bottom)));
    // With reach 64, a leftmost painted column of 40 and a topmost row of 50, the offset is (-24,
    // -14), which DrawIconLogged adds to the unit's place on screen.
    composed.offset = QPoint(left - reach, top - reach);
    return true;
}

void ForceIconRendererModern::DrawSymbol(D2D::D2DService& service, Win32UnitGlyph& glyph,
                                         const ForceIconColours& colours, const ForceIconUnitValues& values)
{
    // The row the glyph reads: the symbol number, or the pictogram number of
    // a pictorial set-2 glyph.
    const bool setTwo = dynamic_cast<Win32UnitGlyph_2525C*>(&glyph) != nullptr;
    const std::int32_t row = setTwo && !glyph.UsesOrganisational() ? values.icon.GetValue(3) : values.icon.GetValue(2);
    const std::int32_t imageId = glyph.GetImageId();
    // The sheet is checked for the cell the glyph will read, rounded outward to whole pixels. The
    // check also registers again a sheet the service has let go, before Draw needs it. A negative
    // row stops before GetSheet is asked, so it is not held against the sheet.
    const QRect needed = glyph.GetSourceRect(row).toAlignedRect();
    if (row < 0 || GetSheet(service, imageId, needed) == nullptr)
        return;
    glyph.Draw(service, colours, values);
}

// Adds what surrounds the symbol: size marker, info tiles, headquarters badge and labels. A tiny
// icon gets none of them. The marker scales with the icon, while the other parts are placed and
// sized in units of 6, 8 or 10 pixels. Each placement sets the whole world transform anew, so
// offsets count from the unit's pixel and do not add up.
void ForceIconRendererModern::DrawDecorations(D2D::D2DService& service, const ForceIconUnitValues& values,
                                              const ForceIconDrawParams& params, Size size,
                                              const QTransform& location, int zoom)
{
    static constexpr std::int32_t kPixels[] = {kLargeSize, kNormalSize, kSmallSize, kTinySize};
    const std::int32_t pixels = kPixels[static_cast<int>(size)];
    if (size == Size::Tiny)
        return;
    QPainter& target = *service.GetRenderTarget();
    const bool enemy = !values.isRealUnit;
    const bool selected = params.IsSelected();
    const bool headquarters = values.icon.GetFlag();
    // The size marker sits just above the symbol's frame.
    const qreal markerY = m_symbolSet == 1 ? -(0.75 / 2 + 0.75 / 10) : -0.5;
    // For symbol set 1 markerY is -(0.375 + 0.075) = -0.45 icon sizes, which puts the marker's
    // centre 14.4 pixels above that of a 32 pixel icon.
    const qreal symbolScale = static_cast<qreal>(static_cast<std::int64_t>(pixels) << zoom);
    target.setWorldTransform(QTransform::fromTranslate(0, markerY) * QTransform::fromScale(symbolScale, symbolScale) *
                             location);
    DrawSizeMarker(service, values.colours, values);
    const auto place = [&](qreal dx, qreal dy, int unit) {
        target.setWorldTransform(ModernPlace(dx, dy, unit, zoom, location));
    };
    // A small headquarters shows its name 2 * 10 = 20 pixels to the right. Another unit shows the
    // info tile at 3 * 6 = 18 pixels, and only when it is selected with extended information on.
    // An enemy of either sort has the information quality tile on its left.
    if (size == Size::Small) {
        const int unit = headquarters ? 10 : 6;
        if (!headquarters) {
            if (params.IsExtended() && selected) {
                place(3, 0, unit);
                DrawInfoTile(service, params.GetUnitInfoMode(), values);
            }
        } else {
            place(2, 0, unit);
            DrawNameLabel(service, values, selected);
        }
        if (enemy) {
            place(-3, 0, unit);
            DrawInfoTile(service, 16, values);
        }
        return;
    }
    const bool large = size == Size::Large;
    place(large ? 4 : 3.5, 0, 8);
    DrawInfoTile(service, params.GetUnitInfoMode(), values);
    if (headquarters) {
        place(large ? -3 : -2.5, large ? -3 : -2, 8);
        DrawHQBadge(service, values);
    }
    // Selection adds a row 4 * 8 = 32 pixels below the centre with rout state, combat power,
    // deployment and facing. A tile with its frame is 2.05 units wide and the closest centres are
    // 2.25 apart, so the tiles do not touch.
    if (selected) {
        static constexpr std::int32_t kModes[] = {1, 3, 4, 5};
        static constexpr qreal kAcross[] = {-3.5, -1.25, 1.25, 3.5};
        for (int i = 0; i < 4; ++i) {
            place(kAcross[i], 4, 8);
            DrawInfoTile(service, kModes[i], values);
        }
        if (enemy) {
            place(large ? -5 : -4, 0, 8);
            DrawInfoTile(service, 16, values);
        }
    }
    // Name and activity stand 15 pixels above and below the unit's centre line, so either may be
    // missing without moving the other.
    place(large ? 3 : 2, -1.5, 10);
    DrawNameLabel(service, values, selected);
    place(large ? 3 : 2, 1.5, 10);
    DrawActivityLabel(service, values);
}

bool ForceIconRendererModern::DrawCell(D2D::D2DService& service, std::int32_t imageId, const QRect& cell,
                                       const QRectF& target)
{
    // Without a usable sheet the target is left as it was, and the callers here still draw their
    // frames. The painter's state is saved so that smooth scaling applies to this image alone.
    const QImage* sheet = GetSheet(service, imageId, cell);
    if (sheet == nullptr || cell.isEmpty())
        return false;
    QPainter& painter = *service.GetRenderTarget();
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(target, *sheet, QRectF(cell));
    painter.restore();
    return true;
}

void ForceIconRendererModern::DrawSizeMarker(D2D::D2DService& service, const ForceIconColours& colours,
                                             const ForceIconUnitValues& values)
{
    QPainter& target = *service.GetRenderTarget();
    // The backdrop is the marker rectangle grown by a tenth about its centre, from 0.5 x 0.25 to
    // 0.55 x 0.275 icon sizes. It is filled before the marker's cell is laid on it, so the colour
    // shows even when the sheet cannot be read.
    const QRectF backdrop(kModernMarkerRect.left() * 1.1, kModernMarkerRect.top() * 1.1,
                          kModernMarkerRect.width() * 1.1, kModernMarkerRect.height() * 1.1);
    target.fillRect(backdrop, service.GetSolidBrush(colours.primary, 1.0f));
    DrawCell(service, ModernSheets::kMarkerSheetId, GetSizeMarkerRect(values.icon.GetValue(0)), kModernMarkerRect);
    target.setPen(QPen(Qt::black, 0.05));
    target.setBrush(Qt::NoBrush);
    target.drawRect(backdrop);
}

// Draws one tile around the current origin: the mode chooses the value shown, and the frame comes
// last so that it lies over the tile's edge. A mode without a case, such as 15, or a task or
// marker index out of range leaves the bare frame.
void ForceIconRendererModern::DrawInfoTile(D2D::D2DService& service, std::int32_t mode,
                                           const ForceIconUnitValues& values)
{
    QPainter& target = *service.GetRenderTarget();
    const bool enemy = !values.isRealUnit;
    const auto swatch = [&](CPodFloat value, int ramp) {
        DrawCell(service, ModernSheets::kMarkerSheetId, GetRampSwatchRect(value, ramp), kModernTileRect);
    };
    // An index out of range is dropped before the sheet is asked, since a cell outside the picture
    // would switch the sheet off for the other tiles as well. The marker helper below keeps the
    // same rule.
    const auto task = [&](std::int32_t taskType, int style) {
        if (taskType >= 0 && taskType < Win32TaskIcons::kColumnCount)
            DrawCell(service, ModernSheets::kTaskSheetId,
                     Win32TaskIcons::GetIconRect(taskType, Win32TaskIcons::GetStyleRow(style)), kModernTileRect);
    };
    const auto marker = [&](const QRect& cell, std::int32_t index) {
        if (index >= 0 && index < Win32ForceIcons::kMarkerCount)
            DrawCell(service, ModernSheets::kMarkerSheetId, cell, kModernTileRect);
    };
    switch (mode) {
    case 0:
        task(values.missionTaskType, values.hasPendingOrders ? 4 : 0);
        break;
    case 1:
        marker(GetRoutStateRect(values.routStatus), values.routStatus);
        break;
    case 2:
        swatch(values.strength, 6);
        break;
    case 3: {
        marker(GetCombatStatusRect(values.routStatus), values.routStatus);
        const QString digits = QString::fromStdString(GetCombatPowerText(values.combatPowerClass));
        target.save();
        target.setFont(service.GetTextFormat());
        target.setPen(Qt::white);
        target.drawText(kModernDigitRect, Qt::AlignCenter, digits);
        target.restore();
        break;
    }
    case 4:
        marker(GetDeploymentRect(values.deployment), values.deployment);
        break;
    case 5:
        DrawCell(service, ModernSheets::kMarkerSheetId, GetFacingRect(values.facing), kModernTileRect);
        break;
    case 6:
        swatch(values.morale, 2);
        break;
    case 7:
        swatch(values.cohesion, 0);
        break;
    case 8:
        swatch(values.fatigue, 1);
        break;
    // The capacity flag counts for own units; an enemy's tile is green whatever the flag says.
    case 9:
        target.fillRect(kModernTileRect, service.GetSolidBrush(enemy || values.capacityFlag ? ModernRgb(0, 255, 0)
                                                                                             : ModernRgb(255, 0, 0),
                                                               1.0f));
        break;
    case 10:
        swatch(values.ammoLevel, 4);
        break;
    case 11:
        swatch(ModernLevel(values.artyAmmoLevel), 5);
        break;
    case 12:
        swatch(values.basicsLevel, 3);
        break;
    case 13:
        swatch(ModernLevel(values.fuelLevel), 5);
        break;
    case 14: {
        // A supply state outside 0 to 2 keeps the zero colour, which is black.
        FPColor colour(0);
        switch (values.supplyState) {
        case 0: colour = ModernRgb(0, 255, 0); break;
        case 1: colour = ModernRgb(255, 190, 0); break;
        case 2: colour = ModernRgb(255, 0, 0); break;
        default: break;
        }
        target.fillRect(kModernTileRect, service.GetSolidBrush(colour, 1.0f));
        break;
    }
    case 16: {
        // Quality is shown in steps by a bar standing on the tile's lower edge: dark red from 0.8,
        // grey at 0.66 of that height from 0.4, grey at 0.33 from 0.1, and none below. A quality
        // of 0.5 fails the first test and gets the 0.66 bar.
        const CPodFloat quality = values.infoQuality;
        qreal filled = 0.0;
        FPColor colour = ModernRgb(192, 192, 192);
        if (quality >= CPodFloat(0.8)) {
            filled = 1.0;
            colour = ModernRgb(168, 0, 0);
        } else if (quality >= CPodFloat(0.4)) {
            filled = 0.66;
        } else if (quality >= CPodFloat(0.1)) {
            filled = 0.33;
        }
        if (filled > 0.0)
            target.fillRect(QRectF(QPointF(-0.9, 0.9 - 0.8 * filled), QPointF(0.9, 0.9)),
                            service.GetSolidBrush(colour, 1.0f));
        break;
    }
    case 17:
        task(values.currentActionType, 1);
        break;
    default:
        break;
    }
    target.setPen(QPen(Qt::black, kModernTileFrameWidth));
    target.setBrush(Qt::NoBrush);
    target.drawRect(kModernTileRect);
}

void ForceIconRendererModern::DrawHQBadge(D2D::D2DService& service, const ForceIconUnitValues& values)
{
    QPainter& target = *service.GetRenderTarget();
    // The badge follows the service's font, one font size high and two wide, in the units the
    // caller has placed. The letters' outline takes the badge's own fill colour, so it merges with
    // the ground.
    const qreal f = service.GetTextFormat().pointSizeF();
    const qreal w = 2 * f;
    const QRectF badge(QPointF(-w / 2, -f / 2), QPointF(w / 2, f / 2));
    const FPColor fill = values.icon.GetColour(0);
    target.fillRect(badge, service.GetSolidBrush(fill, 1.0f));
    target.setPen(QPen(service.GetSolidBrush(values.icon.GetColour(1), 1.0f), 0.1));
    target.setBrush(Qt::NoBrush);
    target.drawRect(badge);
    service.DrawOutlinedText("HQ", badge, service.GetSolidBrush(fill, 1.0f),
                             service.GetSolidBrush(values.icon.GetColour(3), 1.0f));
}

void ForceIconRendererModern::DrawNameLabel(D2D::D2DService& service, const ForceIconUnitValues& values,
                                            bool selected)
{
    const std::string& name = selected ? values.longName : values.shortName;
    if (name.empty())
        return;
    // The box allows one font size per character plus half a size at either end: 4 letters at size
    // 1 run from -0.5 to 4.5. The converted text serves to count the characters, while the
    // original string is what gets drawn.
    const QString& text = WidenText(name);
    const qreal f = service.GetTextFormat().pointSizeF();
    const QRectF rect(QPointF(-f / 2, -f / 2), QPointF(f / 2 + text.size() * f, f / 2));
    service.DrawOutlinedText(name, rect, service.GetSolidBrush(values.icon.GetColour(0), 1.0f),
                             service.GetSolidBrush(values.icon.GetColour(3), 1.0f));
}

void ForceIconRendererModern::DrawActivityLabel(D2D::D2DService& service, const ForceIconUnitValues& values)
{
    const std::int32_t activity = values.recentActivity;
    if (activity < 1 || activity > 4)
        return;
    // Activity 1 is the first row, so 1 is taken off; numbers outside 1 to 4 have no label and
    // have returned above.
    const ModernActivity& label = ModernActivities()[static_cast<std::size_t>(activity - 1)];
    const QString& text = WidenText(label.text);
    const qreal f = service.GetTextFormat().pointSizeF();
    const QRectF rect(QPointF(-f / 2, -f / 2), QPointF(f / 2 + text.size() * f, f / 2));
    service.DrawOutlinedText(label.text, rect, service.GetSolidBrush(label.outline, 1.0f),
                             service.GetSolidBrush(label.fill, 1.0f));
}

// The visibility check comes first and spares an off-screen unit the reading of its colours. The
// box and rounded entries differ in the flag they pass on and in the log prefix.
void ForceIconRendererModern::DrawBoxFootprintOutline(Win32GameAnimRefreshContext& context,
                                                      const GameAnimForceData& data,
                                                      const ForceIconDrawParams& params)
{
    if (!IsFootprintVisible(context, data, params))
        return;
    ForceIconColours colours;
    GetIconColours(data, params, colours);
    DrawFootprintLogged(context, FootprintOf(data, params), colours, false,
                        "ForceIconRendererModern::DrawBoxFootprintOutline: ");
}

void ForceIconRendererModern::DrawRoundedFootprintOutline(Win32GameAnimRefreshContext& context,
                                                          const GameAnimForceData& data,
                                                          const ForceIconDrawParams& params)
{
    if (!IsFootprintVisible(context, data, params))
        return;
    ForceIconColours colours;
    GetIconColours(data, params, colours);
    DrawFootprintLogged(context, FootprintOf(data, params), colours, true,
                        "ForceIconRendererModern::DrawRoundedFootprintOutline: ");
}

bool ForceIconRendererModern::IsFootprintVisible(Win32GameAnimRefreshContext& context, const GameAnimForceData& data,
                                                 const ForceIconDrawParams& params)
{
    // The footprint's reach in pixels, its two-pixel line included.
    const std::int32_t reachMetres = std::max(data.GetDepth() / 2, data.GetFrontage() / 2);
    const int reach = (reachMetres >> context.GetZoomLevel()) + 3;
    return IsIconVisible(context, data, params, QSize(reach, reach));
}

ForceIconRendererModern::Footprint ForceIconRendererModern::FootprintOf(const GameAnimForceData& data,
                                                                        const ForceIconDrawParams& params)
{
    // Copies the few values a footprint needs, so that DrawFootprint can serve a caller that fills
    // them in without game data. Without view options the style is 0, which gives an outline and
    // no fill.
    Footprint footprint;
    footprint.location = ForceIconRendererTraditional::GetDisplayLocation(data);
    footprint.frontage = data.GetFrontage();
    footprint.depth = data.GetDepth();
    footprint.facing = data.GetFacing();
    footprint.hasMoveValue = data.HasMoveValue();
    footprint.style = params.viewOptions != nullptr ? params.viewOptions->GetFootprintStyle() : 0;
    return footprint;
}

void ForceIconRendererModern::DrawFootprint(Win32GameAnimRefreshContext& context, const Footprint& footprint,
                                            const ForceIconColours& colours, bool rounded)
{
    DrawFootprintLogged(context, footprint, colours, rounded, "ForceIconRendererModern::DrawFootprint: ");
}

void ForceIconRendererModern::DrawFootprintLogged(Win32GameAnimRefreshContext& context, const Footprint& footprint,
                                                  const ForceIconColours& colours, bool rounded,
                                                  const char* operation)
{
    QPainter* dc = context.GetDC();
    if (dc == nullptr)
        return;
    const int zoom = context.GetZoomLevel();
    // The pen is measured in map units, so its width grows with the zoom level to stay at two
    // pixels: at zoom 3 it is 2 << 3 = 16, which the view shrinks by 8.
    const qreal width = static_cast<qreal>(2 << zoom);
    D2D::D2DService& service = D2D::D2DService::GetInstance();
    try {
        service.BeginDraw(*dc);
        QPainter& target = *service.GetRenderTarget();
        const QTransform kept = target.worldTransform();
        // The shape is turned about its own centre, then moved to its place and then into the
        // view. Turned after the move, it would swing round the map's origin instead.
        QTransform turn;
        turn.rotate(-RadiansToDegrees(footprint.facing).ToDouble());
        target.setWorldTransform(turn * QTransform::fromTranslate(footprint.location.x, footprint.location.y) *
                                 context.GetViewTransform());
        // Scaled geometry, so that the line keeps its width.
        const QTransform stretch = QTransform::fromScale(footprint.frontage, footprint.depth);
        const bool arched = footprint.hasMoveValue;
        // In the rounded form a unit with a move value gets the arched box and another one the
        // ellipse; the box form makes no such difference.
        const QPainterPath& fillShape = rounded ? (arched ? m_archedBox : m_circle) : m_box;
        const QPainterPath& lineShape = rounded ? (arched ? m_archedOutline : m_circle) : m_boxOutline;
        // Style 3 fills the rounded form and style 1 the box form, at half opacity; with other
        // styles the outline stands alone. The fill goes down first so that the outline lies over
        // it.
        if (footprint.style == (rounded ? 3 : 1))
            target.fillPath(D2D::D2DService::CreateTransformedGeometry(fillShape, stretch),
                            service.GetSolidBrush(colours.fill, 0.5f));
        target.strokePath(D2D::D2DService::CreateTransformedGeometry(lineShape, stretch),
                          QPen(service.GetSolidBrush(colours.primary, 1.0f), width, Qt::SolidLine, Qt::FlatCap,
                               Qt::MiterJoin));
        target.setWorldTransform(kept);
        service.EndDraw();
    } catch (const D2D::D2DRuntimeException& failure) {
        service.EndDraw();
        GetGameLog().WriteLine(std::string(operation) + failure.what());
    }
}
