/*
 * Draws four icon sheets and saves them as PNG files in the content root: the force and task
 * sheets from JSON descriptions, the crossing and entry point sheets entirely in code. For the
 * JSON sheets an entry is first drawn into a small box of its own, mostly through IconArtPainter,
 * and IconArtPlace then copies it to its place on the sheet. Most of those places come from the
 * mapview icon classes, so the sheets follow the layout that these define. A mistake in a
 * description is thrown as IconArtError and turned into a message in WriteTarvexIconSheets, which
 * saves nothing until both JSON sheets are complete.
 */
#include "tarvex_icon_art.h"

#include "mapview/GameIcons.h"
#include "mapview/SupplyEntryPointIcons.h"
#include "mapview/Win32CrossingPointIcons.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32TaskIcons.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using Json = nlohmann::json;

// A mistake in a source file: the message names the file and the entry.
class IconArtError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Turns parse errors into IconArtError so that the message starts with the path. The stream is
// tested first, as an unreadable file would otherwise be reported as a syntax error at the start
// of the text.
Json IconArtLoad(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw IconArtError(path.string() + ": cannot be read");
    try {
        return Json::parse(in);
    } catch (const Json::exception& e) {
        throw IconArtError(path.string() + ": " + e.what());
    }
}

// Returns a reference into the caller's document, not a copy, so that document must outlive the
// result. The sheet functions keep their parsed source alive until they return for this reason.
const Json& IconArtMember(const Json& object, const char* key, const std::string& what)
{
    if (!object.is_object() || !object.contains(key))
        throw IconArtError(what + ": \"" + key + "\" is missing");
    return object.at(key);
}

// Accepts only numbers written without a fraction: 3 passes, while 3.0 is parsed as floating point
// and refused. The range is checked before the value is narrowed, and it keeps later sums of
// coordinates far from the limits of int.
int IconArtInt(const Json& value, const std::string& what)
{
    if (!value.is_number_integer())
        throw IconArtError(what + ": a whole number was expected");
    const auto number = value.get<long long>();
    if (number < -10000 || number > 10000)
        throw IconArtError(what + ": " + std::to_string(number) + " is out of range");
    return static_cast<int>(number);
}

// The exact count is a promise to the callers, which index the result without checking, for
// instance v[0] to v[3] for a rectangle.
std::vector<int> IconArtInts(const Json& value, std::size_t count, const std::string& what)
{
    if (!value.is_array() || value.size() != count)
        throw IconArtError(what + ": a list of " + std::to_string(count) + " whole numbers was expected");
    std::vector<int> numbers;
    for (const Json& item : value)
        numbers.push_back(IconArtInt(item, what));
    return numbers;
}

// QColor alone would accept more than the sources may use. The length test refuses the short form
// "#f00", and the test for '#' refuses names that happen to have seven letters, such as "magenta".
QColor IconArtColour(const Json& value, const std::string& what)
{
    if (!value.is_string())
        throw IconArtError(what + ": a colour \"#rrggbb\" was expected");
    const auto text = value.get<std::string>();
    const QColor colour(QString::fromStdString(text));
    if (text.size() != 7 || text[0] != '#' || !colour.isValid())
        throw IconArtError(what + ": \"" + text + "\" is not a colour \"#rrggbb\"");
    return colour;
}

// Draws one operation into a picture the size of an entry's box. Nothing may
// reach outside the box: a drawing that does is a mistake of the source, and
// cutting it off would hide that.
class IconArtPainter
{
public:
    // Keeps a reference to the box, so the image must outlive the painter. The ink is the colour
    // of operations that name none of their own.
    IconArtPainter(QImage& box, QColor ink, std::string what) : box_(box), ink_(ink), what_(std::move(what)) {}

    // Draws in list order, so a later operation covers an earlier one where they overlap. Messages
    // count the operations from 1.
    void DrawOps(const Json& ops)
    {
        if (!ops.is_array())
            throw IconArtError(what_ + ": a list of drawing operations was expected");
        for (std::size_t i = 0; i < ops.size(); ++i)
            DrawOp(ops[i], what_ + ", operation " + std::to_string(i + 1));
    }

    // Sets pixels straight into the box: '.' leaves the pixel as it was, '#' takes the given
    // colour and any other character is looked up in the palette. A drawing may be smaller than
    // the box and its rows may differ in length; only reaching past an edge is an error. Callers
    // that need an exact size must check it themselves, as DrawIconArtGlyphs does.
    void DrawPixels(const Json& rows, QPoint at, QColor colour, const Json& palette, const std::string& what)
    {
        if (!rows.is_array())
            throw IconArtError(what + ": a list of pixel rows was expected");
        if (at.y() < 0 || at.y() + static_cast<int>(rows.size()) > box_.height())
            throw IconArtError(what + ": " + std::to_string(rows.size()) + " rows do not fit the box of height " +
                               std::to_string(box_.height()));
        for (std::size_t y = 0; y < rows.size(); ++y) {
            if (!rows[y].is_string())
                throw IconArtError(what + ": pixel rows are texts");
            const auto row = rows[y].get<std::string>();
            if (at.x() < 0 || at.x() + static_cast<int>(row.size()) > box_.width())
                throw IconArtError(what + ": row " + std::to_string(y + 1) + " (\"" + row +
                                   "\") does not fit the box of width " + std::to_string(box_.width()));
            for (std::size_t x = 0; x < row.size(); ++x) {
                // Rows are read byte by byte, so one byte is one pixel and palette keys are
                // single-byte texts.
                const char pixel = row[x];
                if (pixel == '.')
                    continue;
                QColor pixelColour = colour;
                if (pixel != '#') {
                    const std::string key(1, pixel);
                    if (!palette.is_object() || !palette.contains(key))
                        throw IconArtError(what + ": pixel '" + key + "' has no colour in the palette");
                    pixelColour = IconArtColour(palette.at(key), what);
                }
                box_.setPixelColor(at.x() + static_cast<int>(x), at.y() + static_cast<int>(y), pixelColour);
            }
        }
    }

private:
    // The edges count as inside: in a 16 x 10 box the columns 0 to 15 and the rows 0 to 9 are
    // allowed.
    void CheckInside(const QRect& bounds, const std::string& what) const
    {
        if (!QRect(QPoint(0, 0), box_.size()).contains(bounds))
            throw IconArtError(what + ": reaches outside the " + std::to_string(box_.width()) + " x " +
                               std::to_string(box_.height()) + " box");
    }

    // The first known key found decides the kind, in the order of the tests below, so an operation
    // holding both "rect" and "line" is drawn as a rectangle and its line is ignored.
    void DrawOp(const Json& op, const std::string& what)
    {
        if (!op.is_object())
            throw IconArtError(what + ": an operation is an object");
        const QColor colour = op.contains("colour") ? IconArtColour(op.at("colour"), what) : ink_;
        // Matters for ellipses only: "rect" and "poly" are filled in any case and "frame" never
        // is. A value that is not a boolean counts as false and raises no error.
        const bool fill = op.contains("fill") && op.at("fill").is_boolean() && op.at("fill").get<bool>();
        QPainter painter(&box_);
        // Without smoothing a pixel gets either the full colour or none. Blended edge pixels would
        // bring colours into the sheet that no description names.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A pen of width 0 is Qt's cosmetic pen, which draws lines one pixel wide.
        painter.setPen(QPen(colour, 0));
        painter.setBrush(Qt::NoBrush);
        if (op.contains("rect") || op.contains("frame") || op.contains("ellipse")) {
            const char* kind = op.contains("rect") ? "rect" : op.contains("frame") ? "frame" : "ellipse";
            const auto v = IconArtInts(op.at(kind), 4, what);
            const QRect rect(v[0], v[1], v[2], v[3]);
            if (v[2] <= 0 || v[3] <= 0)
                throw IconArtError(what + ": an empty rectangle");
            CheckInside(rect, what);
            if (std::string(kind) == "rect") {
                painter.fillRect(rect, colour);
            } else if (std::string(kind) == "frame") {
                // An outline covers one pixel more than the width and height passed to drawRect,
                // while fillRect covers exactly its size. With [2, 1, 6, 4] the reduced 5 x 3
                // rectangle outlines columns 2 to 7 and rows 1 to 4, the same area that "rect"
                // would fill.
                painter.drawRect(rect.adjusted(0, 0, -1, -1));
            } else {
                if (fill)
                    painter.setBrush(colour);
                painter.drawEllipse(rect.adjusted(0, 0, -1, -1));
            }
        } else if (op.contains("line")) {
            const auto v = IconArtInts(op.at("line"), 4, what);
            // The ends may come in either order, so the smaller and larger coordinates are sorted
            // into corners. A QRect built from two points includes both: a line from (9, 2) to (3,
            // 2) gives a box 7 wide and 1 high.
            CheckInside(QRect(QPoint(std::min(v[0], v[2]), std::min(v[1], v[3])),
                              QPoint(std::max(v[0], v[2]), std::max(v[1], v[3]))),
                        what);
            painter.drawLine(v[0], v[1], v[2], v[3]);
            // Makes sure that the end pixel is set, whatever the line drawing does with its last
            // point.
            painter.drawPoint(v[2], v[3]);
        } else if (op.contains("poly")) {
            const Json& points = op.at("poly");
            if (!points.is_array() || points.size() < 3)
                throw IconArtError(what + ": a polygon needs three points or more");
            QPolygon polygon;
            for (const Json& point : points) {
                const auto v = IconArtInts(point, 2, what);
                polygon << QPoint(v[0], v[1]);
            }
            CheckInside(polygon.boundingRect(), what);
            // Polygons are filled with the same colour as their outline, whatever "fill" says.
            painter.setBrush(colour);
            painter.drawPolygon(polygon);
        } else if (op.contains("pixels")) {
            // Finishes the painter before DrawPixels writes to the same image directly, so that
            // the two do not work on it at the same time.
            painter.end();
            const auto at = op.contains("at") ? IconArtInts(op.at("at"), 2, what) : std::vector<int>{0, 0};
            // Without a palette a null value is passed, and then any character other than '.' and
            // '#' is an error.
            DrawPixels(op.at("pixels"), QPoint(at[0], at[1]), colour,
                       op.contains("palette") ? op.at("palette") : Json(), what);
        } else {
            throw IconArtError(what + ": unknown operation " + op.dump());
        }
    }

    QImage& box_;
    QColor ink_;
    std::string what_;
};

// A new QImage has undefined pixels, so it must be filled before use. The transparent ground lets
// the colour of the sheet show through wherever an entry draws nothing, because IconArtPlace
// blends the box onto the sheet.
QImage IconArtBox(QSize size)
{
    QImage box(size, QImage::Format_ARGB32);
    box.fill(Qt::transparent);
    return box;
}

// Puts an entry's picture at its rectangle of the sheet, checking that the
// rectangle lies on the sheet and the picture has its size.
void IconArtPlace(QImage& sheet, const QRect& rect, const QImage& box, const std::string& what)
{
    if (!sheet.rect().contains(rect) || rect.size() != box.size())
        throw IconArtError(what + ": its place on the sheet is wrong");
    QPainter painter(&sheet);
    painter.drawImage(rect.topLeft(), box);
}

// Draws one operation list into a fresh box of the given size. The painter is a temporary that is
// gone before the box is returned, so its reference does not outlive the image.
QImage IconArtOps(QSize size, const Json& ops, QColor ink, const std::string& what)
{
    QImage box = IconArtBox(size);
    IconArtPainter(box, ink, what).DrawOps(ops);
    return box;
}

// Requires exactly the number of entries that the icon class defines, so callers can index the
// list up to that constant. If the constant changes without the source, the build of the sheet
// fails here and no icon is left blank or ignored.
const Json& IconArtList(const Json& section, const char* key, std::size_t count, const std::string& what)
{
    const Json& list = IconArtMember(section, key, what);
    if (!list.is_array() || list.size() != count)
        throw IconArtError(what + ": \"" + key + "\" must list " + std::to_string(count) + " entries");
    return list;
}

// Composes each symbol from named marks shared by the whole section, laid over each other in the
// order the entry lists them. The two variants of a symbol have the same marks and differ only in
// the colour of the frame.
void DrawIconArtSymbols(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", symbols";
    const Json& section = IconArtMember(source, "symbols", file);
    const Json& frames = IconArtList(section, "frames", 2, what);
    const QColor ink = IconArtColour(IconArtMember(section, "ink", what), what);
    const Json& marks = IconArtMember(section, "marks", what);
    const Json& entries = IconArtList(section, "entries", Win32ForceIcons::kSymbolCount, what);
    for (int n = 0; n < Win32ForceIcons::kSymbolCount; ++n) {
        const Json& entry = entries[static_cast<std::size_t>(n)];
        const std::string entryWhat = what + " entry " + std::to_string(n);
        // The position in the list already gives the number; the repeated "n" catches an entry
        // that was inserted, removed or moved, which would otherwise shift the symbols after it
        // without notice.
        if (IconArtInt(IconArtMember(entry, "n", entryWhat), entryWhat) != n)
            throw IconArtError(entryWhat + ": entries must be listed in order of their numbers");
        for (int variant = 0; variant < 2; ++variant) {
            QImage box = IconArtBox(QSize(16, 10));
            IconArtPainter painter(box, ink, entryWhat);
            for (const Json& name : IconArtMember(entry, "marks", entryWhat)) {
                if (!name.is_string() || !marks.contains(name.get<std::string>()))
                    throw IconArtError(entryWhat + ": unknown mark " + name.dump());
                painter.DrawOps(marks.at(name.get<std::string>()));
            }
            // The frame comes after the marks so that it covers any that touch the border. The
            // arguments 15 and 9 outline the full 16 x 10 box.
            QPainter frame(&box);
            frame.setPen(QPen(IconArtColour(frames[static_cast<std::size_t>(variant)], what), 0));
            frame.drawRect(0, 0, 15, 9);
            frame.end();
            IconArtPlace(sheet, GetSymbolRect(n, variant), box, entryWhat);
        }
    }
}

// Computes the arrows by turning one shape about the centre pixel (5, 5) of an 11 x 11 box; the
// source gives only the colour and the length.
void DrawIconArtFacing(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", facing";
    const Json& section = IconArtMember(source, "facing", file);
    const QColor colour = IconArtColour(IconArtMember(section, "colour", what), what);
    const int length = IconArtInt(IconArtMember(section, "length", what), what);
    // The tip lies "length" pixels from the centre, so 5 reaches the last row or column (5 + 5 =
    // 10) and 6 would leave the box.
    if (length < 2 || length > 5)
        throw IconArtError(what + ": the length must be 2 to 5 so the arrows fit their 11 x 11 boxes");
    for (int marker = 0; marker < Win32ForceIcons::kFacingCount; ++marker) {
        // Clockwise from north (up), in steps of 45 degrees.
        const double angle = marker * M_PI / 4.0;
        // The unit vector of the direction, with y growing downwards, hence the minus sign for
        // north. Marker 2 has an angle of 90 degrees, which gives (1, 0) and for length 5 a tip at
        // (10, 5).
        const double dx = std::sin(angle);
        const double dy = -std::cos(angle);
        // Turns a distance along the arrow and one across it, positive to the right of its
        // direction, into the nearest pixel.
        const auto at = [&](double along, double across) {
            return QPoint(static_cast<int>(std::lround(5 + along * dx - across * dy)),
                          static_cast<int>(std::lround(5 + along * dy + across * dx)));
        };
        QImage box = IconArtBox(QSize(11, 11));
        QPainter painter(&box);
        painter.setPen(QPen(colour, 0));
        const QPoint tip = at(length, 0);
        painter.drawLine(at(-length, 0), tip);
        // The two barbs run back from the tip at 45 degrees to the shaft. For marker 0 with length
        // 5 the tip is (5, 0) and the barbs end at (8, 3) and (3, 3), since lround takes halves
        // away from zero.
        painter.drawLine(tip, at(length - 2.5, 2.5));
        painter.drawLine(tip, at(length - 2.5, -2.5));
        painter.end();
        // The markers stand in one column at x 88, 12 pixels apart, which leaves one free row
        // between boxes: marker 0 starts at y 1 and marker 1 at y 13.
        IconArtPlace(sheet, QRect(88, 1 + 12 * marker, 11, 11), box, what + " marker " + std::to_string(marker));
    }
}

// The deployment markers: pixel drawings of 11 x 11.
void DrawIconArtDeployment(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", deployment";
    const Json& section = IconArtMember(source, "deployment", file);
    const QColor colour = IconArtColour(IconArtMember(section, "colour", what), what);
    const Json& entries = IconArtList(section, "entries", Win32ForceIcons::kMarkerCount, what);
    for (int n = 0; n < Win32ForceIcons::kMarkerCount; ++n) {
        const std::string entryWhat = what + " entry " + std::to_string(n);
        QImage box = IconArtBox(QSize(11, 11));
        // An entry is itself the list of rows, without an enclosing object, and has no palette, so
        // only '.' and '#' can appear in it.
        IconArtPainter(box, colour, entryWhat).DrawPixels(entries[static_cast<std::size_t>(n)], QPoint(0, 0), colour,
                                                          Json(), entryWhat);
        IconArtPlace(sheet, GetDeploymentRect(n), box, entryWhat);
    }
}

// Rout-state markers and combat-status frames: a shared shape in a colour.
void DrawIconArtShapes(QImage& sheet, const Json& source, const std::string& file, const char* key,
                       QRect (*rectOf)(int))
{
    // The key selects the section of the source and rectOf the matching places on the sheet, so
    // the two must be passed as a pair. The shapes lie outside both sections: changing one alters
    // the rout and the combat icons that use it.
    const std::string what = file + ", " + key;
    const Json& shapes = IconArtMember(source, "shapes", file);
    const Json& entries = IconArtList(IconArtMember(source, key, file), "entries", Win32ForceIcons::kMarkerCount, what);
    for (int n = 0; n < Win32ForceIcons::kMarkerCount; ++n) {
        const Json& entry = entries[static_cast<std::size_t>(n)];
        const std::string entryWhat = what + " entry " + std::to_string(n);
        const Json& shape = IconArtMember(entry, "shape", entryWhat);
        if (!shape.is_string() || !shapes.contains(shape.get<std::string>()))
            throw IconArtError(entryWhat + ": unknown shape " + shape.dump());
        const QColor colour = IconArtColour(IconArtMember(entry, "colour", entryWhat), entryWhat);
        IconArtPlace(sheet, rectOf(n), IconArtOps(QSize(11, 11), shapes.at(shape.get<std::string>()), colour, entryWhat),
                     entryWhat);
    }
}

void DrawIconArtBridge(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", bridge";
    const Json& section = IconArtMember(source, "bridge", file);
    const QColor colour = IconArtColour(IconArtMember(section, "colour", what), what);
    // The rectangle from GetBridgeMarkRect must also be 5 x 5, or IconArtPlace refuses the
    // picture.
    QImage box = IconArtBox(QSize(5, 5));
    IconArtPainter(box, colour, what).DrawPixels(IconArtMember(section, "pixels", what), QPoint(0, 0), colour, Json(),
                                                 what);
    IconArtPlace(sheet, GetBridgeMarkRect(), box, what);
}

// Fills each ramp with a vertical gradient through its colour stops. These boxes are opaque, as
// every pixel is set.
void DrawIconArtRamps(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", ramps";
    const Json& entries = IconArtList(IconArtMember(source, "ramps", file), "entries", Win32ForceIcons::kRampCount, what);
    for (int ramp = 0; ramp < Win32ForceIcons::kRampCount; ++ramp) {
        const std::string entryWhat = what + " entry " + std::to_string(ramp);
        const Json& stops = entries[static_cast<std::size_t>(ramp)];
        if (!stops.is_array() || stops.size() < 2)
            throw IconArtError(entryWhat + ": a ramp needs two colours or more");
        std::vector<QColor> colours;
        for (const Json& stop : stops)
            colours.push_back(IconArtColour(stop, entryWhat));
        // The rectangle must be at least two rows high, because the position below is divided by
        // the height less one.
        const QRect rect = GetRampRect(ramp);
        QImage box(rect.size(), QImage::Format_ARGB32);
        const int spans = static_cast<int>(colours.size()) - 1;
        for (int y = 0; y < rect.height(); ++y) {
            // Evenly through the stops, top to bottom, in whole steps of 1/255.
            const int position = y * spans * 255 / (rect.height() - 1);
            // The last row lands one past the last span: in the same example row 10 gives 510, and
            // 510 / 255 is 2. Limiting the span to 1 leaves t at 255, which is the last colour
            // unmixed and keeps span + 1 within the list.
            const int span = std::min(position / 255, spans - 1);
            const int t = position - span * 255;
            const QColor& a = colours[static_cast<std::size_t>(span)];
            const QColor& b = colours[static_cast<std::size_t>(span + 1)];
            // The weights add up to 255, so a channel stays between its two stop values. From red
            // 0 to red 200 at t 153 the result is 200 * 153 / 255 = 120.
            const QColor colour((a.red() * (255 - t) + b.red() * t) / 255, (a.green() * (255 - t) + b.green() * t) / 255,
                                (a.blue() * (255 - t) + b.blue() * t) / 255);
            for (int x = 0; x < rect.width(); ++x)
                box.setPixelColor(x, y, colour);
        }
        IconArtPlace(sheet, rect, box, entryWhat);
    }
}

// Draws every pictogram once for each set, using the colour of the set as ink. An operation with a
// colour of its own keeps it, so that part looks the same in all sets.
void DrawIconArtPictograms(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", pictograms";
    const Json& section = IconArtMember(source, "pictograms", file);
    const Json& sets = IconArtList(section, "sets", Win32ForceIcons::kPictogramSetCount, what);
    const Json& entries = IconArtList(section, "entries", Win32ForceIcons::kPictogramCount, what);
    for (int set = 0; set < Win32ForceIcons::kPictogramSetCount; ++set) {
        const QColor ink = IconArtColour(sets[static_cast<std::size_t>(set)], what);
        for (int n = 0; n < Win32ForceIcons::kPictogramCount; ++n) {
            const std::string entryWhat = what + " entry " + std::to_string(n);
            const QImage box = IconArtOps(QSize(16, 10), IconArtMember(entries[static_cast<std::size_t>(n)], "ops", entryWhat),
                                          ink, entryWhat);
            IconArtPlace(sheet, GetPictogramRect(n, set, false), box, entryWhat);
            // The second copy is flipped left to right only, so the source describes just one
            // direction.
            IconArtPlace(sheet, GetPictogramRect(n, set, true), box.mirrored(true, false), entryWhat);
        }
    }
}

void DrawIconArtSizeMarkers(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", sizes";
    const Json& section = IconArtMember(source, "sizes", file);
    const QColor colour = IconArtColour(IconArtMember(section, "colour", what), what);
    const Json& entries = IconArtList(section, "entries", Win32ForceIcons::kSizeMarkerCount, what);
    for (int n = 0; n < Win32ForceIcons::kSizeMarkerCount; ++n) {
        const std::string entryWhat = what + " entry " + std::to_string(n);
        // Rows shorter than 18 pixels or fewer than 7 rows are accepted and leave the rest of the
        // box transparent; the drawing starts at the top left corner.
        QImage box = IconArtBox(QSize(18, 7));
        IconArtPainter(box, colour, entryWhat).DrawPixels(entries[static_cast<std::size_t>(n)], QPoint(0, 0), colour,
                                                          Json(), entryWhat);
        IconArtPlace(sheet, GetSizeMarkerRect(n), box, entryWhat);
    }
}

// Every character with a glyph box must have a drawing exactly as wide as
// its box and 8 rows high; no other character may have one.
void DrawIconArtGlyphs(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", glyphs";
    const Json& section = IconArtMember(source, "glyphs", file);
    const QColor colour = IconArtColour(IconArtMember(section, "colour", what), what);
    const Json& entries = IconArtMember(section, "entries", what);
    if (!entries.is_object())
        throw IconArtError(what + ": \"entries\" maps characters to drawings");
    // Remembers which keys the loop has used, so that the check at the end can find the rest.
    std::set<std::string> drawn;
    // The last glyph must lie below the largest value of char, or the counter could never pass it
    // and the loop would not end.
    for (char character = Win32ForceIcons::kFirstGlyph; character <= Win32ForceIcons::kLastGlyph; ++character) {
        const std::string key(1, character);
        const std::string entryWhat = what + " '" + key + "'";
        const QRect rect = GetGlyphRect(character);
        if (!Win32ForceIcons::HasGlyph(character)) {
            if (entries.contains(key))
                throw IconArtError(entryWhat + ": this character has no glyph box");
            continue;
        }
        if (!entries.contains(key))
            throw IconArtError(entryWhat + ": the drawing is missing");
        const Json& rows = entries.at(key);
        // DrawPixels would accept a drawing smaller than the box, so the exact height and width
        // are checked here before it is called.
        if (!rows.is_array() || rows.size() != static_cast<std::size_t>(rect.height()))
            throw IconArtError(entryWhat + ": a glyph has " + std::to_string(rect.height()) + " rows");
        for (const Json& row : rows)
            if (!row.is_string() || row.get<std::string>().size() != static_cast<std::size_t>(rect.width()))
                throw IconArtError(entryWhat + ": every row is " + std::to_string(rect.width()) + " pixels wide");
        QImage box = IconArtBox(rect.size());
        IconArtPainter(box, colour, entryWhat).DrawPixels(rows, QPoint(0, 0), colour, Json(), entryWhat);
        IconArtPlace(sheet, rect, box, entryWhat);
        drawn.insert(key);
    }
    // Finds keys that the loop never looked up, such as texts of several characters or characters
    // outside the glyph range. Without this a mistyped key would be ignored.
    for (const auto& item : entries.items())
        if (drawn.count(item.key()) == 0)
            throw IconArtError(what + " '" + item.key() + "': this character has no glyph box");
}

void DrawIconArtPhotographs(QImage& sheet, const Json& source, const std::string& file)
{
    const std::string what = file + ", photographs";
    const Json& entries =
        IconArtList(IconArtMember(source, "photographs", file), "entries", Win32ForceIcons::kEquipmentPhotoCount, what);
    // The box takes its size from the sheet layout, so operations are checked against the size of
    // that entry's rectangle. Black is the ink where an operation names no colour.
    for (int n = 0; n < Win32ForceIcons::kEquipmentPhotoCount; ++n) {
        const std::string entryWhat = what + " entry " + std::to_string(n);
        const QRect rect = GetEquipmentPhotoRect(n);
        IconArtPlace(sheet, rect,
                     IconArtOps(rect.size(), IconArtMember(entries[static_cast<std::size_t>(n)], "ops", entryWhat),
                                Qt::black, entryWhat),
                     entryWhat);
    }
}

// Reads the source once and passes it to the section functions, which all draw onto the same white
// sheet. A mistake in any section throws, so a half-drawn sheet is never returned. Only the file
// name without its folder goes into their messages.
QImage DrawIconArtForceSheet(const std::filesystem::path& path)
{
    const Json source = IconArtLoad(path);
    const std::string file = path.filename().string();
    QImage sheet(Win32ForceIcons::kSheetWidth, Win32ForceIcons::kSheetHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    DrawIconArtSymbols(sheet, source, file);
    DrawIconArtFacing(sheet, source, file);
    DrawIconArtDeployment(sheet, source, file);
    DrawIconArtShapes(sheet, source, file, "rout", &GetRoutStateRect);
    DrawIconArtShapes(sheet, source, file, "combat", &GetCombatStatusRect);
    DrawIconArtBridge(sheet, source, file);
    DrawIconArtRamps(sheet, source, file);
    DrawIconArtPictograms(sheet, source, file);
    DrawIconArtSizeMarkers(sheet, source, file);
    DrawIconArtGlyphs(sheet, source, file);
    DrawIconArtPhotographs(sheet, source, file);
    return sheet;
}

// Builds a grid with one column for each task type and one row for each style. The drawings are
// collected by type first and then repeated in every row with the ink and paper of that row.
QImage DrawIconArtTaskSheet(const std::filesystem::path& path)
{
    const Json source = IconArtLoad(path);
    const std::string file = path.filename().string();
    const int columns = IconArtInt(IconArtMember(source, "columns", file), file + ", columns");
    if (columns != Win32TaskIcons::kColumnCount)
        throw IconArtError(file + ": the sheet has " + std::to_string(Win32TaskIcons::kColumnCount) + " columns");
    const Json& rows = IconArtList(source, "rows", Win32TaskIcons::kRowCount, file);
    // Every column starts with the "unused" drawing, so a type that no task names still gets a
    // picture. The pointers refer into the parsed source, which must therefore stay unchanged
    // until the sheet is done.
    std::vector<const Json*> drawings(static_cast<std::size_t>(columns), &IconArtMember(source, "unused", file));
    for (const Json& task : IconArtMember(source, "tasks", file)) {
        // A task that is not an object, or a name that is not a text, makes value() throw the JSON
        // library's own exception, which WriteTarvexIconSheets catches separately.
        const std::string what = file + ", task " + task.value("name", std::string("?"));
        const int type = IconArtInt(IconArtMember(task, "type", what), what);
        if (type < 0 || type >= columns)
            throw IconArtError(what + ": type " + std::to_string(type) + " has no column");
        // Compares addresses, not contents: a column is free as long as it still points to the
        // "unused" member. A second task of the same type is therefore found even if its drawing
        // equals the default one.
        if (drawings[static_cast<std::size_t>(type)] != &source.at("unused"))
            throw IconArtError(what + ": type " + std::to_string(type) + " is drawn twice");
        drawings[static_cast<std::size_t>(type)] = &IconArtMember(task, "ops", what);
    }
    QImage sheet(Win32TaskIcons::kSheetWidth, Win32TaskIcons::kSheetHeight, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    for (int row = 0; row < Win32TaskIcons::kRowCount; ++row) {
        const std::string rowWhat = file + ", row " + std::to_string(row);
        const Json& style = rows[static_cast<std::size_t>(row)];
        const QColor ink = IconArtColour(IconArtMember(style, "ink", rowWhat), rowWhat);
        const QColor paper = IconArtColour(IconArtMember(style, "paper", rowWhat), rowWhat);
        for (int type = 0; type < columns; ++type) {
            const std::string what = rowWhat + ", task type " + std::to_string(type);
            const QRect rect = Win32TaskIcons::GetIconRect(type, row);
            QImage icon(rect.size(), QImage::Format_ARGB32);
            // The paper colour makes the icon opaque, so nothing of the white sheet shows through.
            icon.fill(paper);
            QPainter frame(&icon);
            frame.setPen(QPen(ink, 0));
            frame.drawRect(0, 0, rect.width() - 1, rect.height() - 1);
            // The offset of 2 leaves one pixel of paper between the frame and the drawing at the
            // left and top. The operations are drawn again for each row because their ink differs.
            frame.drawImage(2, 2, IconArtOps(QSize(11, 10), *drawings[static_cast<std::size_t>(type)], ink, what));
            frame.end();
            IconArtPlace(sheet, rect, icon, what);
        }
    }
    return sheet;
}

// The crossing points: one column per class, drawn in black on white (the
// sheet's transparent colour): a site is two banks, a ferry a boat between
// them, the road bridges a deck one, two or three lines thick, the rail
// bridge a deck with its ties. The second row is the half-built bridge (its
// deck broken in the middle), the third the selected symbol in a yellow frame.
QImage DrawIconArtCrossingSheet()
{
    constexpr int cell = Win32CrossingPointIcons::kCellSize;
    QImage sheet(Win32CrossingPointIcons::kClassCount * cell, Win32CrossingPointIcons::kRowCount * cell,
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter dc(&sheet);
    for (int row = 0; row < Win32CrossingPointIcons::kRowCount; ++row) {
        for (int crossingClass = 0; crossingClass < Win32CrossingPointIcons::kClassCount; ++crossingClass) {
            const int x = crossingClass * cell;
            const int y = row * cell;
            // A light ground so that the symbol reads on any terrain.
            dc.fillRect(x + 1, y + 1, cell - 2, cell - 2, QColor(232, 232, 208));
            dc.setPen(QPen(Qt::black, 0));
            // Outlines the same area that was just filled: fillRect with cell - 2 and drawRect
            // with cell - 3 both end at x + cell - 2. One pixel around it stays free for the
            // selection frame.
            dc.drawRect(x + 1, y + 1, cell - 3, cell - 3);
            // The banks.
            dc.fillRect(x + 3, y + 3, 1, 10, Qt::black);
            dc.fillRect(x + 12, y + 3, 1, 10, Qt::black);
            // Only the bridges in the default case look at this; a site and a ferry are drawn the
            // same in the second row as in the first.
            const bool broken = row == 1;
            switch (crossingClass) {
            case 0:
                dc.fillRect(x + 5, y + 7, 2, 2, QColor(0, 0, 160));
                dc.fillRect(x + 9, y + 7, 2, 2, QColor(0, 0, 160));
                break;
            case 1:
                dc.fillRect(x + 6, y + 8, 4, 2, Qt::black);
                dc.fillRect(x + 5, y + 7, 1, 1, Qt::black);
                dc.fillRect(x + 10, y + 7, 1, 1, Qt::black);
                break;
            default: {
                // Classes 2, 3 and 4 get one, two and three lines; class 5, the rail bridge, gets
                // two.
                const int thickness = crossingClass == 5 ? 2 : crossingClass - 1;
                for (int t = 0; t < thickness; ++t) {
                    // A broken deck covers columns 4 to 6 and 9 to 11, which leaves a gap of two
                    // pixels at 7 and 8.
                    dc.fillRect(x + 4, y + 7 + t, broken ? 3 : 8, 1, Qt::black);
                    if (broken)
                        dc.fillRect(x + 9, y + 7 + t, 3, 1, Qt::black);
                }
                // The ties stand at columns 5, 7 and 9 and cover rows 6 to 9, so they stick out
                // one row above and below the deck in rows 7 and 8.
                if (crossingClass == 5)
                    for (int tie = 5; tie <= 10; tie += 2)
                        dc.fillRect(x + tie, y + 6, 1, 4, Qt::black);
                break;
            }
            }
            // Drawn last on the outermost pixels of the cell, outside the black outline, so the
            // selected symbol itself is the same as in the first row.
            if (row == 2) {
                dc.setPen(QPen(QColor(255, 255, 0), 0));
                dc.drawRect(x, y, cell - 1, cell - 1);
            }
        }
    }
    dc.end();
    return sheet;
}

// The supply entry points: a circle with the way supply arrives inside:
// a road arrow by ground, a canopy for an air drop, a wing for a landing.
QImage DrawIconArtEntryPointSheet()
{
    constexpr int cell = SupplyEntryPointIcons::kCellSize;
    QImage sheet(SupplyEntryPointIcons::kStateCount * cell, cell, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter dc(&sheet);
    for (int state = 0; state < SupplyEntryPointIcons::kStateCount; ++state) {
        const int x = state * cell;
        dc.setPen(QPen(Qt::black, 0));
        // Must be set again for each state, because the brush is left black after the circle for
        // the symbol inside.
        dc.setBrush(QColor(255, 200, 0));
        dc.drawEllipse(x + 1, 1, cell - 3, cell - 3);
        dc.setBrush(Qt::black);
        switch (state) {
        case 0:
            // The shaft covers columns 4 to 9 and meets the arrowhead, which points right with its
            // tip at column 12.
            dc.fillRect(x + 4, 7, 6, 2, Qt::black);
            dc.drawPolygon(QPolygon({QPoint(x + 9, 4), QPoint(x + 12, 7), QPoint(x + 9, 11)}));
            break;
        case 1:
            // Qt counts these angles in sixteenths of a degree, anticlockwise from three o'clock,
            // so 0 and 180 * 16 give the upper half of the ellipse. Its flat edge lies at y 6,
            // where the two lines start before they meet at (x + 8, 11).
            dc.drawChord(x + 4, 3, 8, 6, 0, 180 * 16);
            dc.drawLine(x + 4, 6, x + 8, 11);
            dc.drawLine(x + 12, 6, x + 8, 11);
            break;
        default:
            dc.fillRect(x + 3, 7, 10, 2, Qt::black);
            dc.fillRect(x + 7, 4, 2, 8, Qt::black);
            break;
        }
    }
    dc.end();
    return sheet;
}

// Writes to a temporary name beside the target and renames it once complete, so a failed write
// does not leave a partial sheet under the real name. The order of the tests matters: the folder
// must exist before saving, and the old file is removed only after the new one has been saved,
// because QFile::rename does not replace an existing file.
bool IconArtSave(const QImage& sheet, const std::filesystem::path& path)
{
    const QString target = QString::fromStdString(path.string());
    const QString temporary = target + ".tmp.png";
    if (!QDir().mkpath(QString::fromStdString(path.parent_path().string())) || !sheet.save(temporary, "PNG") ||
        (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(temporary, target)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}
} // namespace

// Draws both JSON sheets before the first save, so a mistake in either source leaves the existing
// files as they were. The saves are chained with &&: the first failure, already reported by
// IconArtSave, skips the remaining sheets, while those saved before it stay.
bool WriteTarvexIconSheets(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot)
{
    QImage forceSheet;
    QImage taskSheet;
    try {
        forceSheet = DrawIconArtForceSheet(sourceFolder / "force-icons.json");
        taskSheet = DrawIconArtTaskSheet(sourceFolder / "task-icons.json");
    } catch (const IconArtError& e) {
        std::fprintf(stderr, "tarvex-art: %s\n", e.what());
        return false;
    } catch (const Json::exception& e) {
        // A value of the wrong kind where the checks above do not look.
        std::fprintf(stderr, "tarvex-art: the icon sheet sources in %s: %s\n", sourceFolder.string().c_str(), e.what());
        return false;
    }
    // Saved as 24-bit pictures, as the icon sets expect.
    return IconArtSave(forceSheet.convertToFormat(QImage::Format_RGB888),
                       contentRoot / GameIcons::GetResourceFile(Win32ForceIcons::kResourceID)) &&
           IconArtSave(taskSheet.convertToFormat(QImage::Format_RGB888),
                       contentRoot / GameIcons::GetResourceFile(Win32TaskIcons::kResourceID)) &&
           IconArtSave(DrawIconArtCrossingSheet().convertToFormat(QImage::Format_RGB888),
                       contentRoot / GameIcons::GetResourceFile(Win32CrossingPointIcons::kResourceID)) &&
           IconArtSave(DrawIconArtEntryPointSheet().convertToFormat(QImage::Format_RGB888),
                       contentRoot / GameIcons::GetResourceFile(SupplyEntryPointIcons::kResourceID));
}
