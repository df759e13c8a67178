// Draws the pictures of the start screen into a content root: the main-menu
// background (1920 x 1080, the start screen's reference canvas) and the sheet
// of the seven menu buttons, each 158 x 35 in a row of 36 pixels, the normal
// image at x 0 and the highlighted one at x 160.
//
// It also draws, from the readable descriptions in an art source folder
// (content/art), the terrain pattern sheets of the map view, one pair of
// files per ground condition in Graphics/Map/Default/<ground>, from
// map-patterns.json, and the map view's icon sheets from force-icons.json and
// task-icons.json (tarvex_icon_art.cpp), the symbol sheets of the modern unit
// symbols from those and unit-symbols.json (tarvex_symbol_art.cpp), and the sound effects, explosion
// frames and gunfire strips from sounds.json and explosions.json
// (tarvex_effect_art.cpp), and the about box's picture and its credits'
// badges (tarvex_about_art.cpp).
//
// Usage: tarvex-art <content root> [<art source folder>]
#include "frontend/KXGraphics.h"
#include "tarvex_icon_art.h"
#include "tarvex_symbol_art.h"
#include "tarvex_control_art.h"
#include "tarvex_task_edit_art.h"
#include "tarvex_effect_art.h"
#include "tarvex_about_art.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
constexpr int kArtWidth = 1920;
constexpr int kArtHeight = 1080;

// Contour lines of a made-up terrain: a few smooth hills, one line every
// "step" of height, so the start screen reads as a map.
double ArtHeightAt(double x, double y)
{
    const double hills[][4] = {{420, 760, 260, 1.0}, {980, 420, 330, 0.8}, {1500, 820, 240, 0.7},
                               {1320, 200, 200, 0.6}, {260, 260, 180, 0.5}};
    double h = 0.0;
    for (const auto& hill : hills) {
        const double dx = (x - hill[0]) / hill[2];
        const double dy = (y - hill[1]) / hill[2];
        h += hill[3] * std::exp(-(dx * dx + dy * dy));
    }
    return h + 0.05 * std::sin(x / 97.0) * std::cos(y / 83.0);
}

void DrawArtBackground(QImage& image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, kArtHeight);
    ground.setColorAt(0.0, QColor(58, 66, 44));
    ground.setColorAt(1.0, QColor(28, 33, 22));
    painter.fillRect(image.rect(), ground);

    // Contours: mark the cells a height step crosses.
    const double step = 0.12;
    QImage contours(kArtWidth, kArtHeight, QImage::Format_ARGB32_Premultiplied);
    contours.fill(Qt::transparent);
    for (int y = 0; y < kArtHeight - 1; ++y) {
        auto* line = reinterpret_cast<QRgb*>(contours.scanLine(y));
        for (int x = 0; x < kArtWidth - 1; ++x) {
            const int band = static_cast<int>(ArtHeightAt(x, y) / step);
            if (band != static_cast<int>(ArtHeightAt(x + 1, y) / step) ||
                band != static_cast<int>(ArtHeightAt(x, y + 1) / step))
                line[x] = qRgba(96, 104, 70, 255);
        }
    }
    painter.drawImage(0, 0, contours);

    // A river across the valley.
    QPainterPath river(QPointF(0, 600));
    river.cubicTo(QPointF(400, 520), QPointF(700, 760), QPointF(1050, 650));
    river.cubicTo(QPointF(1350, 560), QPointF(1600, 700), QPointF(1920, 610));
    painter.setPen(QPen(QColor(70, 96, 110), 14, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);

    // A square grid, as on a staff map.
    painter.setPen(QPen(QColor(255, 255, 255, 22), 1));
    for (int x = 0; x < kArtWidth; x += 120)
        painter.drawLine(x, 0, x, kArtHeight);
    for (int y = 0; y < kArtHeight; y += 120)
        painter.drawLine(0, y, kArtWidth, y);

    // Darken the edges.
    QRadialGradient vignette(QPointF(kArtWidth / 2.0, kArtHeight / 2.0), kArtWidth * 0.65);
    vignette.setColorAt(0.6, QColor(0, 0, 0, 0));
    vignette.setColorAt(1.0, QColor(0, 0, 0, 150));
    painter.fillRect(image.rect(), vignette);

    // The title.
    QFont title("DejaVu Sans", 150, QFont::Black);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 12);
    painter.setFont(title);
    painter.setPen(QColor(0, 0, 0, 140));
    painter.drawText(QRect(126, 136, 1400, 240), Qt::AlignLeft | Qt::AlignTop, "TARVEX 2");
    painter.setPen(QColor(226, 206, 150));
    painter.drawText(QRect(120, 130, 1400, 240), Qt::AlignLeft | Qt::AlignTop, "TARVEX 2");
    QFont subtitle("DejaVu Sans", 34, QFont::DemiBold);
    subtitle.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    painter.setFont(subtitle);
    painter.setPen(QColor(200, 196, 170));
    painter.drawText(QRect(130, 350, 1600, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     "OPERATIONAL COMMAND  1939 - 1945");

    // The plate behind the buttons (reference 1600..1758, 700..975).
    painter.setPen(QPen(QColor(226, 206, 150, 120), 2));
    painter.setBrush(QColor(10, 12, 8, 170));
    painter.drawRoundedRect(QRectF(1580, 680, 198, 315), 8, 8);
}

void DrawArtButton(QPainter& painter, const QRect& rect, const char* name, bool highlighted)
{
    painter.setPen(QPen(highlighted ? QColor(255, 236, 170) : QColor(150, 140, 100), 2));
    QLinearGradient plate(rect.topLeft(), rect.bottomLeft());
    plate.setColorAt(0.0, highlighted ? QColor(226, 180, 70) : QColor(72, 78, 56));
    plate.setColorAt(1.0, highlighted ? QColor(170, 120, 30) : QColor(40, 44, 30));
    painter.setBrush(plate);
    painter.drawRoundedRect(QRectF(rect).adjusted(1, 1, -1, -1), 5, 5);
    QFont font("DejaVu Sans", 15, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    painter.setFont(font);
    painter.setPen(highlighted ? QColor(30, 24, 10) : QColor(232, 222, 190));
    painter.drawText(rect, Qt::AlignCenter, name);
}

void DrawArtButtonSheet(QImage& image)
{
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < KXGraphics::kButtonCount; ++i) {
        const char* name = KXGraphics::kButtonNames[static_cast<std::size_t>(i)];
        DrawArtButton(painter, QRect(0, 36 * i, 158, 35), name, false);
        DrawArtButton(painter, QRect(160, 36 * i, 158, 35), name, true);
    }
}
// Writes beside and renames, so a reader never finds half a picture.
bool WriteArtImage(const QImage& image, const QString& path, const char* format)
{
    const QString temporary = path + ".tmp";
    if (!image.save(temporary, format) || (QFile::exists(path) && !QFile::remove(path)) ||
        !QFile::rename(temporary, path)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

// The pattern sheets: a grid of cells with one-pixel lines between them, six
// zoom levels across and forty rows down; the cell of level L in row n at
// ((cell + 1)(L - 1) + 1, (cell + 1) n + 1).
constexpr int kPatternLevels = 6;
constexpr int kPatternRows = 40;

struct ArtPatternRow
{
    bool overlay = false;
    bool water = false;
    bool tinted = true;
    QColor colour;
    QColor second;
    QString texture;
    int size = 1;
    int density = 0;
};

// A small deterministic generator: the sheets are the same on every build.
std::uint32_t ArtPatternHash(std::uint32_t a, std::uint32_t b, std::uint32_t c)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return h;
}

QColor ArtPatternColour(const QJsonValue& value, const QColor& fallback)
{
    const QJsonArray rgb = value.toArray();
    if (rgb.size() != 3)
        return fallback;
    return QColor(std::clamp(rgb[0].toInt(), 0, 255), std::clamp(rgb[1].toInt(), 0, 255),
                  std::clamp(rgb[2].toInt(), 0, 255));
}

QColor ArtPatternMix(const QColor& colour, const QColor& tint, int percent)
{
    const auto mix = [&](int a, int b) { return (a * (100 - percent) + b * percent) / 100; };
    return QColor(mix(colour.red(), tint.red()), mix(colour.green(), tint.green()), mix(colour.blue(), tint.blue()));
}

// Which pixels of a cell the texture covers: true where the feature lies.
// Features wrap round the cell's edges so the cells tile seamlessly.
std::vector<bool> ArtPatternCoverage(const ArtPatternRow& row, int rowIndex, int level, int cell)
{
    std::vector<bool> covered(static_cast<std::size_t>(cell) * cell, false);
    const auto set = [&](int x, int y) {
        covered[static_cast<std::size_t>(((y % cell) + cell) % cell) * cell + ((x % cell) + cell) % cell] = true;
    };
    const int size = std::max(1, row.size >> (level - 1));
    const int target = cell * cell * row.density / 100;
    const auto count = [&]() { return static_cast<int>(std::count(covered.begin(), covered.end(), true)); };
    const QString& texture = row.texture;
    if (texture == "solid") {
        std::fill(covered.begin(), covered.end(), true);
    } else if (texture == "speckle" || texture == "houses" || texture == "blobs") {
        for (std::uint32_t i = 0; i < 4096 && count() < target; ++i) {
            const std::uint32_t h =
                ArtPatternHash(static_cast<std::uint32_t>(rowIndex), static_cast<std::uint32_t>(level), i);
            const int cx = static_cast<int>(h % static_cast<std::uint32_t>(cell));
            const int cy = static_cast<int>((h >> 12) % static_cast<std::uint32_t>(cell));
            for (int dy = 0; dy < size; ++dy) {
                for (int dx = 0; dx < size; ++dx) {
                    // Blobs are round; houses and speckles square.
                    const int rx = 2 * dx - size + 1;
                    const int ry = 2 * dy - size + 1;
                    if (texture != "blobs" || rx * rx + ry * ry <= size * size)
                        set(cx + dx, cy + dy);
                }
            }
        }
    } else if (texture == "blocks") {
        const int step = size + std::max(1, size / 2);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (x % step < size && y % (step + 1) < size &&
                    ArtPatternHash(static_cast<std::uint32_t>(rowIndex), static_cast<std::uint32_t>(x / step),
                                   static_cast<std::uint32_t>(y / (step + 1))) % 100 <
                        static_cast<std::uint32_t>(row.density + 30))
                    set(x, y);
    } else if (texture == "dots") {
        const int step = std::max(2, size * 3);
        for (int y = 0; y < cell; y += step)
            for (int x = (y / step % 2) * step / 2; x < cell; x += step)
                for (int d = 0; d < size; ++d)
                    for (int e = 0; e < size; ++e)
                        set(x + d, y + e);
    } else if (texture == "hatch") {
        const int step = std::max(2, size);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if ((x + y) % step == 0)
                    set(x, y);
    } else if (texture == "dashes") {
        const int step = std::max(2, size);
        for (int y = 0; y < cell; y += step)
            for (int x = 0; x < cell; ++x)
                if ((x + (y / step) * size) % (2 * size) < size)
                    set(x, y);
    } else if (texture == "lines") {
        const int step = std::max(2, size);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x)
                if (x % step == 0 || y % step == 0)
                    set(x, y);
    }
    return covered;
}

bool DrawArtMapPatterns(const QString& contentRoot, const QString& description)
{
    QFile file(description);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "tarvex-art: cannot read %s\n", description.toLocal8Bit().constData());
        return false;
    }
    QJsonParseError error;
    const QJsonObject source = QJsonDocument::fromJson(file.readAll(), &error).object();
    const int cell = source["cell"].toInt();
    if (error.error != QJsonParseError::NoError || (cell != 32 && cell != 64 && cell != 128 && cell != 256)) {
        std::fprintf(stderr, "tarvex-art: %s is not a pattern description\n", description.toLocal8Bit().constData());
        return false;
    }
    std::vector<ArtPatternRow> rows(kPatternRows);
    for (const QJsonValue& value : source["rows"].toArray()) {
        const QJsonObject entry = value.toObject();
        const int index = entry["row"].toInt(-1);
        if (index < 0 || index >= kPatternRows)
            continue;
        ArtPatternRow& row = rows[static_cast<std::size_t>(index)];
        row.overlay = entry["overlay"].toBool();
        row.water = entry["water"].toBool();
        // Roads, rail, bridges and dikes keep their colours on any ground.
        row.tinted = index < 33;
        row.colour = ArtPatternColour(entry["colour"], Qt::magenta);
        row.second = ArtPatternColour(entry["second"], row.colour);
        row.texture = entry["texture"].toString("solid");
        row.size = std::clamp(entry["size"].toInt(1), 1, cell);
        row.density = std::clamp(entry["density"].toInt(100), 0, 100);
    }
    const int width = kPatternLevels * (cell + 1) + 1;
    const int height = kPatternRows * (cell + 1) + 1;
    for (const QJsonValue& value : source["grounds"].toArray()) {
        const QJsonObject ground = value.toObject();
        const QString name = ground["name"].toString();
        if (name.isEmpty() || name.contains('/') || name.contains('\\') || name.contains(".."))
            continue;
        const QColor tint = ArtPatternColour(ground["tint"], Qt::black);
        const int mix = std::clamp(ground["mix"].toInt(), 0, 100);
        const int waterMix = std::clamp(ground["waterMix"].toInt(), 0, 100);
        QImage colour(width, height, QImage::Format_RGB32);
        QImage alpha(width, height, QImage::Format_RGB32);
        colour.fill(Qt::black);
        alpha.fill(Qt::black);
        for (int index = 0; index < kPatternRows; ++index) {
            const ArtPatternRow& row = rows[static_cast<std::size_t>(index)];
            const int percent = !row.tinted ? 0 : (row.water ? waterMix : mix);
            const QColor primary = ArtPatternMix(row.colour, tint, percent);
            const QColor second = ArtPatternMix(row.second, tint, percent);
            for (int level = 1; level <= kPatternLevels; ++level) {
                const std::vector<bool> covered = ArtPatternCoverage(row, index, level, cell);
                const int x0 = (cell + 1) * (level - 1) + 1;
                const int y0 = (cell + 1) * index + 1;
                for (int y = 0; y < cell; ++y) {
                    for (int x = 0; x < cell; ++x) {
                        const bool on = covered[static_cast<std::size_t>(y) * cell + x];
                        // Overlays are transparent between their features;
                        // base cells are opaque, their texture in the second colour.
                        const QColor pixel = row.overlay ? (on ? primary : QColor(0, 0, 0))
                                                         : (on || row.texture == "solid" ? primary : second);
                        const int a = row.overlay && !on ? 0 : 255;
                        colour.setPixel(x0 + x, y0 + y, pixel.rgb());
                        alpha.setPixel(x0 + x, y0 + y, qRgb(a, a, a));
                    }
                }
            }
        }
        const QDir folder(contentRoot + "/Graphics/Map/Default/" + name);
        if (!folder.mkpath(".") || !WriteArtImage(colour, folder.filePath("MapPat.bmp"), "BMP") ||
            !WriteArtImage(alpha, folder.filePath("MapPatA.bmp"), "BMP"))
            return false;
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tarvex-art <content root> [<art source folder>]\n");
        return 2;
    }
    // Drawing text needs the font database of a GUI application, but no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QDir folder(QString::fromLocal8Bit(argv[1]) + "/" + KXGraphics::kArtFolder);
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "tarvex-art: cannot create %s\n", folder.path().toLocal8Bit().constData());
        return 1;
    }
    // The icon sheets first: their sources are the ones a person edits, and a
    // spoiled one is refused before anything else is drawn or written.
    if (argc == 3 && (!WriteTarvexIconSheets(argv[2], argv[1]) || !WriteTarvexSymbolSheets(argv[2], argv[1])))
        return 1;
    QImage background(kArtWidth, kArtHeight, QImage::Format_RGB32);
    DrawArtBackground(background);
    QImage buttons(320, 36 * KXGraphics::kButtonCount, QImage::Format_ARGB32_Premultiplied);
    DrawArtButtonSheet(buttons);
    // Written beside and renamed, so a reader never finds half a picture.
    for (const auto& [image, name] : {std::pair{&background, KXGraphics::kMainMenuFile},
                                      std::pair{&buttons, KXGraphics::kButtonsFile}}) {
        const QString path = folder.filePath(name);
        const QString temporary = path + ".tmp.png";
        if (!image->save(temporary, "PNG") || (QFile::exists(path) && !QFile::remove(path)) ||
            !QFile::rename(temporary, path)) {
            std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    if (argc == 3 &&
        !DrawArtMapPatterns(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]) + "/map-patterns.json"))
        return 1;
    if (!WriteTarvexControlArt(argv[1]))
        return 1;
    if (!WriteTarvexTaskEditArt(argv[1]))
        return 1;
    if (!WriteTarvexAboutArt(argv[1]))
        return 1;
    if (argc == 3 && !WriteTarvexEffectArt(argv[2], argv[1]))
        return 1;
    return 0;
}
