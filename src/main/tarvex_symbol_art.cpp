/*
 * Draws the map view's symbol sheets from two JSON sources. Unit drawings are first gathered into
 * lists of operations, one per row; those lists are then replayed as antialiased strokes, once for
 * the marks-only sheet and once per side, shape and size for the finished pictures. All of that
 * happens in memory, and a bad source raises an exception that ends the run before a file is
 * touched. Two further sheets are derived from the force and task icon sheets already present in
 * the content root, so those must have been written first. Saving comes last, through a temporary
 * file that is renamed into place.
 */
#include "tarvex_symbol_art.h"

#include "mapview/ForceIconSymbolSheets.h"
#include "mapview/GameIcons.h"
#include "mapview/Win32ForceIcons.h"
#include "mapview/Win32TaskIcons.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using SymbolArtJson = nlohmann::json;

// Carries a ready message that begins with the file and entry at fault. WriteTarvexSymbolSheets
// catches it, prints it and returns false, so the helpers below can throw from any depth without
// passing error codes back.
class SymbolArtError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

SymbolArtJson SymbolArtLoad(const std::filesystem::path& path)
{
    std::ifstream in(path);
    if (!in)
        throw SymbolArtError(path.string() + ": cannot be read");
    // The parser's own message knows the position in the text but not the file, so it is rethrown
    // with the path in front.
    try {
        return SymbolArtJson::parse(in);
    } catch (const SymbolArtJson::exception& e) {
        throw SymbolArtError(path.string() + ": " + e.what());
    }
}

// Returns a reference into the given object, not a copy, so the object must outlive the result.
// Callers hold the parsed document in a local for that reason. A value that is not an object is
// reported as a missing key.
const SymbolArtJson& SymbolArtMember(const SymbolArtJson& object, const char* key, const std::string& what)
{
    if (!object.is_object() || !object.contains(key))
        throw SymbolArtError(what + ": \"" + key + "\" is missing");
    return object.at(key);
}

QColor SymbolArtColour(const SymbolArtJson& value, const std::string& what)
{
    // A value that is not a string becomes an empty text, which the length test below then
    // rejects.
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    const QColor colour(QString::fromStdString(text));
    // QColor also accepts names such as "red" and short forms such as "#f00", so the length and
    // the leading # are tested as well as validity. The length comes first, which keeps text[0]
    // within the text.
    if (text.size() != 7 || text[0] != '#' || !colour.isValid())
        throw SymbolArtError(what + ": a colour \"#rrggbb\" was expected");
    return colour;
}

// Accepts exactly count integers, so callers may index the result without checking. A value such
// as 3.0 is refused because JSON stores it as a float. Negative values let a drawing start outside
// the 16 x 10 grid.
std::vector<double> SymbolArtNumbers(const SymbolArtJson& value, std::size_t count, const std::string& what)
{
    if (!value.is_array() || value.size() != count)
        throw SymbolArtError(what + ": a list of " + std::to_string(count) + " numbers was expected");
    std::vector<double> numbers;
    for (const SymbolArtJson& item : value) {
        if (!item.is_number_integer() || item.get<long long>() < -100 || item.get<long long>() > 100)
            throw SymbolArtError(what + ": whole numbers from -100 to 100 were expected");
        numbers.push_back(static_cast<double>(item.get<long long>()));
    }
    return numbers;
}

// Redraws the 16 x 10 grid drawings of the icon sheet's source as strokes in
// a frame of any size: grid point (0, 0) on the frame's top-left corner,
// (15, 9) on its bottom-right one.
class SymbolArtStrokes
{
public:
    SymbolArtStrokes(QPainter& painter, const QRectF& frame, QColor ink, double stroke)
        : m_painter(painter), m_frame(frame), m_ink(ink), m_stroke(stroke)
    {
    }

    void DrawOps(const SymbolArtJson& ops, const std::string& what)
    {
        if (!ops.is_array())
            throw SymbolArtError(what + ": a list of drawing operations was expected");
        // Operations are counted from 1 in messages, while entries, symbols and rows are counted
        // from 0. Later operations paint over earlier ones.
        for (std::size_t i = 0; i < ops.size(); ++i)
            DrawOp(ops[i], what + ", operation " + std::to_string(i + 1));
    }

private:
    // Sixteen columns have fifteen gaps between them, hence 15 and 9 as divisors. In a frame 150
    // wide and 90 high at the origin, grid points lie 10 apart and (5, 3) lands on (50, 30).
    QPointF At(double x, double y) const
    {
        return QPointF(m_frame.left() + x / 15.0 * m_frame.width(), m_frame.top() + y / 9.0 * m_frame.height());
    }
    // The pixels x .. x + w - 1 of the grid as an area.
    QRectF Cells(double x, double y, double w, double h) const
    {
        // A grid pixel reaches half a step to each side of its point. With points 10 apart, pixel
        // (0, 0) would cover -5 to 5, and the intersection cuts that to 0 to 5, so border pixels
        // come out half as wide but stay in the frame.
        return QRectF(At(x - 0.5, y - 0.5), At(x + w - 0.5, y + h - 0.5)).intersected(m_frame);
    }

    // The first key found in the order of the tests below decides the operation; other shape keys
    // in the same object are ignored. "fill" matters for ellipses alone: "rect" and "poly" are
    // filled regardless, and "frame" is an outline.
    void DrawOp(const SymbolArtJson& op, const std::string& what)
    {
        if (!op.is_object())
            throw SymbolArtError(what + ": an operation is an object");
        const bool fill = op.contains("fill") && op.at("fill").is_boolean() && op.at("fill").get<bool>();
        // Pen and brush are set afresh for each operation because the filled ellipse and the
        // polygon below change them.
        QPen pen(m_ink, m_stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_painter.setPen(pen);
        m_painter.setBrush(Qt::NoBrush);
        if (op.contains("line")) {
            const auto v = SymbolArtNumbers(op.at("line"), 4, what);
            m_painter.drawLine(At(v[0], v[1]), At(v[2], v[3]));
        } else if (op.contains("ellipse")) {
            const auto v = SymbolArtNumbers(op.at("ellipse"), 4, what);
            if (fill) {
                m_painter.setBrush(m_ink);
                // Without a pen the filled ellipse covers just its cells; an outline would widen
                // it by half a stroke all round.
                m_painter.setPen(Qt::NoPen);
                m_painter.drawEllipse(Cells(v[0], v[1], v[2], v[3]));
            } else {
                // The outline runs through the centres of the outermost grid pixels, hence the -1:
                // x 2 with width 5 covers pixels 2 to 6, so the line goes from point 2 to point 6.
                // "frame" below works the same way.
                m_painter.drawEllipse(QRectF(At(v[0], v[1]), At(v[0] + v[2] - 1, v[1] + v[3] - 1)));
            }
        } else if (op.contains("rect")) {
            const auto v = SymbolArtNumbers(op.at("rect"), 4, what);
            m_painter.fillRect(Cells(v[0], v[1], v[2], v[3]), m_ink);
        } else if (op.contains("frame")) {
            const auto v = SymbolArtNumbers(op.at("frame"), 4, what);
            m_painter.drawRect(QRectF(At(v[0], v[1]), At(v[0] + v[2] - 1, v[1] + v[3] - 1)));
        } else if (op.contains("poly")) {
            const SymbolArtJson& points = op.at("poly");
            if (!points.is_array() || points.size() < 3)
                throw SymbolArtError(what + ": a polygon needs three points or more");
            QPolygonF polygon;
            for (const SymbolArtJson& point : points) {
                const auto v = SymbolArtNumbers(point, 2, what);
                polygon << At(v[0], v[1]);
            }
            // The pen stays on, so a polygon is both filled and outlined, reaching half a stroke
            // beyond its points with rounded corners.
            m_painter.setBrush(m_ink);
            m_painter.drawPolygon(polygon);
        } else if (op.contains("pixels")) {
            // "at" gives the grid position of the first character of the first row. A dot leaves
            // its pixel empty and any other character, a space included, paints it; rows may
            // differ in length.
            const auto at = op.contains("at") ? SymbolArtNumbers(op.at("at"), 2, what) : std::vector<double>{0, 0};
            const SymbolArtJson& rows = op.at("pixels");
            if (!rows.is_array())
                throw SymbolArtError(what + ": a list of pixel rows was expected");
            for (std::size_t y = 0; y < rows.size(); ++y) {
                if (!rows[y].is_string())
                    throw SymbolArtError(what + ": pixel rows are texts");
                const std::string row = rows[y].get<std::string>();
                for (std::size_t x = 0; x < row.size(); ++x)
                    if (row[x] != '.')
                        m_painter.fillRect(Cells(at[0] + static_cast<double>(x), at[1] + static_cast<double>(y), 1, 1),
                                           m_ink);
            }
        } else {
            throw SymbolArtError(what + ": unknown operation " + op.dump());
        }
    }

    // Held by reference, so the painter must outlive this object. Its clip and render hints are
    // the caller's business; its pen and brush are overwritten here.
    QPainter& m_painter;
    QRectF m_frame;
    QColor m_ink;
    double m_stroke;
};

// The unit types' drawings of the icon sheet's source: row n's operations.
struct SymbolArtTypes
{
    std::vector<SymbolArtJson> symbols;
    std::vector<SymbolArtJson> pictograms;
};

// Turns the source into one operation list per row. A symbol is composed from named marks, whose
// operations are joined in the order listed, while a pictogram brings its own list. The lists are
// copies, so they stay valid after the parsed source is gone. The operations themselves are
// checked when they are drawn.
SymbolArtTypes SymbolArtReadTypes(const std::filesystem::path& path)
{
    const SymbolArtJson source = SymbolArtLoad(path);
    const std::string file = path.filename().string();
    SymbolArtTypes types;
    const SymbolArtJson& symbols = SymbolArtMember(source, "symbols", file);
    const SymbolArtJson& marks = SymbolArtMember(symbols, "marks", file + ", symbols");
    const SymbolArtJson& entries = SymbolArtMember(symbols, "entries", file + ", symbols");
    // The entry count sets the number of rows in the sheets, so it has to match the constant
    // exactly; a shorter or longer list would change the sheet height.
    if (!entries.is_array() || entries.size() != static_cast<std::size_t>(Win32ForceIcons::kSymbolCount))
        throw SymbolArtError(file + ", symbols: " + std::to_string(Win32ForceIcons::kSymbolCount) +
                             " entries were expected");
    for (std::size_t n = 0; n < entries.size(); ++n) {
        const std::string what = file + ", symbols entry " + std::to_string(n);
        SymbolArtJson ops = SymbolArtJson::array();
        for (const SymbolArtJson& name : SymbolArtMember(entries[n], "marks", what)) {
            if (!name.is_string() || !marks.contains(name.get<std::string>()))
                throw SymbolArtError(what + ": unknown mark " + name.dump());
            for (const SymbolArtJson& op : marks.at(name.get<std::string>()))
                ops.push_back(op);
        }
        types.symbols.push_back(ops);
    }
    const SymbolArtJson& pictograms =
        SymbolArtMember(SymbolArtMember(source, "pictograms", file), "entries", file + ", pictograms");
    if (!pictograms.is_array() || pictograms.size() != static_cast<std::size_t>(Win32ForceIcons::kPictogramCount))
        throw SymbolArtError(file + ", pictograms: " + std::to_string(Win32ForceIcons::kPictogramCount) +
                             " entries were expected");
    for (std::size_t n = 0; n < pictograms.size(); ++n)
        types.pictograms.push_back(
            SymbolArtMember(pictograms[n], "ops", file + ", pictograms entry " + std::to_string(n)));
    return types;
}

// Set 1: only the marks, opaque in the ink, on a transparent sheet; the
// renderer fills the frame in the unit's colour and paints through them.
QImage SymbolArtSingleSheet(const SymbolArtJson& look, const SymbolArtTypes& types, const std::string& what)
{
    using Sheets = ForceIconSymbolSheets;
    const QColor ink = SymbolArtColour(SymbolArtMember(look, "ink", what), what);
    const SymbolArtJson& strokeValue = SymbolArtMember(look, "stroke", what);
    if (!strokeValue.is_number_integer() || strokeValue.get<int>() < 1 || strokeValue.get<int>() > 20)
        throw SymbolArtError(what + ": \"stroke\" is a width of 1 to 20 pixels");
    const int rows = static_cast<int>(types.symbols.size());
    QImage sheet(Sheets::kSingleSymbolRight + 2, Sheets::kSingleCellHeight * rows, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int n = 0; n < rows; ++n) {
        const double top = Sheets::kSingleCellHeight * n;
        // The marks keep half a stroke inside the box, so the frame the
        // renderer draws over the box's edge never hides them.
        const QRectF frame(QPointF(Sheets::kSingleSymbolLeft, top + Sheets::kSingleSymbolTop),
                           QPointF(Sheets::kSingleSymbolRight, top + Sheets::kSingleSymbolBottom));
        painter.save();
        // Strokes are centred on their grid points, so one along the border would spill half its
        // width outside the box. The clip cuts that off, and save and restore confine it to this
        // row.
        painter.setClipRect(frame);
        SymbolArtStrokes(painter, frame, ink, strokeValue.get<int>())
            .DrawOps(types.symbols[static_cast<std::size_t>(n)], what + ", symbol " + std::to_string(n));
        painter.restore();
    }
    return sheet;
}

// Set 2: finished pictures, one column of square cells of the size.
QImage SymbolArtSideSheet(const SymbolArtJson& side, const std::vector<SymbolArtJson>& drawings, int size,
                          bool pictorial, const std::string& what)
{
    const QColor fill = SymbolArtColour(SymbolArtMember(side, "fill", what), what);
    const QColor edge = SymbolArtColour(SymbolArtMember(side, "edge", what), what);
    const QColor ink = SymbolArtColour(SymbolArtMember(side, "ink", what), what);
    const SymbolArtJson& shape = SymbolArtMember(side, "shape", what);
    // Comparing JSON with a text is false for any other type, so a shape that is not a string ends
    // in the error below.
    const bool diamond = shape == "diamond";
    if (!diamond && shape != "rectangle")
        throw SymbolArtError(what + ": the shape is \"rectangle\" or \"diamond\"");
    const SymbolArtJson& mirrorValue = SymbolArtMember(side, "mirror", what);
    // Organisational symbols are not mirrored whatever the source says, but the key must still be
    // present. A value that is not a boolean counts as false.
    const bool mirror = pictorial && mirrorValue.is_boolean() && mirrorValue.get<bool>();
    const int rows = static_cast<int>(drawings.size());
    QImage sheet(size, size * rows, QImage::Format_ARGB32);
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double s = size;
    // Line widths grow with the cell but do not fall below one pixel. Size 48 gives an edge of 2
    // and a stroke of 2.4; size 16 gives 1 for both.
    const double edgeWidth = std::max(1.0, s / 24.0);
    const double stroke = std::max(1.0, s / 20.0);
    for (int n = 0; n < rows; ++n) {
        const double top = s * n;
        QPainterPath outline;
        QRectF marks;
        if (diamond) {
            const double m = edgeWidth;
            outline.moveTo(s / 2, top + m);
            outline.lineTo(s - m, top + s / 2);
            outline.lineTo(s / 2, top + s - m);
            outline.lineTo(m, top + s / 2);
            outline.closeSubpath();
            // This box has to fit inside the slanted sides. At size 48 its corner lies 11.04
            // across and 7.68 down from the centre, together 18.72, below the diamond's reach of
            // 22. Enlarging it may push marks into the clip.
            marks = QRectF(QPointF(s * 0.27, top + s * 0.34), QPointF(s * 0.73, top + s * 0.66));
        } else {
            const QRectF frame(QPointF(edgeWidth, top + s * 0.2), QPointF(s - edgeWidth, top + s * 0.8));
            outline.addRect(frame);
            // A picture keeps a margin of the side's colour inside the frame,
            // so the side shows even at the smallest size; the
            // organisational marks run from edge to edge.
            marks = pictorial ? frame.adjusted(frame.width() * 0.14, frame.height() * 0.16, -frame.width() * 0.14,
                                               -frame.height() * 0.16)
                              : frame;
        }
        painter.setPen(QPen(edge, edgeWidth));
        painter.setBrush(fill);
        painter.drawPath(outline);
        // The marks go on a layer of their own, one cell high, so that mirroring flips the drawing
        // without touching the outline or other rows. Coordinates are therefore shifted up by top.
        // The marks box is centred in the cell, so a mirrored picture still fits it.
        QImage picture(sheet.width(), size, QImage::Format_ARGB32);
        picture.fill(Qt::transparent);
        {
            // The inner block ends this painter before the picture is replaced by its mirrored
            // copy and drawn onto the sheet.
            QPainter marksPainter(&picture);
            marksPainter.setRenderHint(QPainter::Antialiasing, true);
            marksPainter.setClipPath(outline.translated(0, -top));
            const QRectF local = marks.translated(0, -top);
            SymbolArtStrokes(marksPainter, local, ink, stroke)
                .DrawOps(drawings[static_cast<std::size_t>(n)], what + ", row " + std::to_string(n));
        }
        if (mirror)
            picture = picture.mirrored(true, false);
        painter.drawImage(QPointF(0, top), picture);
    }
    return sheet;
}

// Creates the folder if needed, writes beside the target and then swaps the file in. The format is
// passed explicitly because the .tmp ending does not tell Qt which one to use.
bool SymbolArtSave(const QImage& image, const std::filesystem::path& path, const char* format)
{
    const QString target = QString::fromStdString(path.string());
    const QString temporary = target + ".tmp";
    // The order matters: the old file is removed only after the new one has been saved in full,
    // and it must be removed because QFile::rename does not overwrite. The chain stops at the
    // first step that fails.
    if (!QDir().mkpath(QString::fromStdString(path.parent_path().string())) || !image.save(temporary, format) ||
        (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(temporary, target)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}
} // namespace

bool WriteTarvexSymbolSheets(const std::filesystem::path& sourceFolder, const std::filesystem::path& contentRoot)
{
    using Sheets = ForceIconSymbolSheets;
    const std::filesystem::path folder = contentRoot / Sheets::kFolder;
    std::vector<std::pair<QImage, std::filesystem::path>> sheets;
    try {
        const SymbolArtTypes types = SymbolArtReadTypes(sourceFolder / "force-icons.json");
        const SymbolArtJson look = SymbolArtLoad(sourceFolder / "unit-symbols.json");
        const std::string file = "unit-symbols.json";
        sheets.emplace_back(SymbolArtSingleSheet(SymbolArtMember(look, "single", file), types, file + ", single"),
                            folder / Sheets::kSingleSheetFile);
        const SymbolArtJson& sides = SymbolArtMember(look, "sides", file);
        for (const Sheets::Sheet& sheet : Sheets::kSetTwoSheets) {
            const char* name = sheet.friendly ? "Friendly" : "Enemy";
            // Points into look, which stays unchanged while it is used. If two sides share a name,
            // the later one is taken.
            const SymbolArtJson* side = nullptr;
            if (sides.is_array())
                for (const SymbolArtJson& candidate : sides)
                    if (candidate.is_object() && candidate.value("name", std::string()) == name)
                        side = &candidate;
            if (side == nullptr)
                throw SymbolArtError(file + ", sides: the side \"" + name + "\" is missing");
            // Kind 1 gets the pictograms, which may be mirrored and have a margin; other kinds get
            // the organisational symbols.
            const bool pictorial = sheet.kind == 1;
            sheets.emplace_back(SymbolArtSideSheet(*side, pictorial ? types.pictograms : types.symbols, sheet.size,
                                                   pictorial, file + ", side " + name + ", " + sheet.file),
                                folder / sheet.file);
        }
    } catch (const SymbolArtError& e) {
        std::fprintf(stderr, "tarvex-art: %s\n", e.what());
        return false;
    } catch (const SymbolArtJson::exception& e) {
        // Catches JSON errors that the checks above do not turn into their own message, such as a
        // side whose name is not a string. The exception does not say which file it concerns, so
        // the folder is named.
        std::fprintf(stderr, "tarvex-art: the symbol sheet sources in %s: %s\n", sourceFolder.string().c_str(),
                     e.what());
        return false;
    }
    // The size markers and tiles: the force icon sheet, its white transparent.
    QImage markers(QString::fromStdString((contentRoot / GameIcons::GetResourceFile(Win32ForceIcons::kResourceID)).string()));
    QImage tasks(QString::fromStdString((contentRoot / GameIcons::GetResourceFile(Win32TaskIcons::kResourceID)).string()));
    if (markers.isNull() || tasks.isNull()) {
        std::fprintf(stderr, "tarvex-art: the icon sheets must be drawn before the symbol sheets\n");
        return false;
    }
    // The loop below reads each row as 32-bit QRgb values and stores transparency, so the image
    // needs this layout whatever the file on disk uses.
    markers = markers.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < markers.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(markers.scanLine(y));
        // The mask leaves out alpha, and only pure white matches: 0xFFFFFFFF becomes fully
        // transparent, while 0xFFFFFFFE stays as it is.
        for (int x = 0; x < markers.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == 0x00FFFFFFu)
                line[x] = 0;
    }
    sheets.emplace_back(markers, folder / Sheets::kMarkerSheetFile);
    // Saved separately because the loop below writes PNG files. RGB888 has no alpha channel, so
    // this sheet is opaque.
    if (!SymbolArtSave(tasks.convertToFormat(QImage::Format_RGB888), folder / Sheets::kTaskSheetFile, "BMP"))
        return false;
    // A failure stops here, leaving sheets saved earlier in place and the remaining ones
    // unwritten.
    for (const auto& [image, path] : sheets)
        if (!SymbolArtSave(image, path, "PNG"))
            return false;
    return true;
}
