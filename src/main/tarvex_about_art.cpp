/*
 * Paints a map-like background and a set of small badges in memory and saves them as PNG files in
 * the art folder under a content root. Each picture is finished by its own drawing function before
 * the shared writer puts it in place. The folder must already exist, since nothing here creates
 * it, and a Qt GUI application must be running because the pictures contain text.
 */
#include "tarvex_about_art.h"

#include "frontend/KXGraphics.h"

#include <QFile>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QString>

#include <cmath>
#include <cstdio>

namespace
{
// The hills, units and most curve points below are literal pixels chosen for this size, so
// changing it means moving them too.
constexpr int kAboutArtWidth = 1000;
constexpr int kAboutArtHeight = 782;

bool AboutArtWrite(const QImage& image, const std::filesystem::path& path)
{
    const QString target = QString::fromStdString(path.string());
    const QString temporary = target + ".tmp.png";
    // The steps run left to right and stop at the first failure. The old picture is removed only
    // after the new one is saved in full, and it has to go first because QFile::rename does not
    // overwrite an existing file.
    if (!image.save(temporary, "PNG") || (QFile::exists(target) && !QFile::remove(target)) ||
        !QFile::rename(temporary, target)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", target.toLocal8Bit().constData());
        return false;
    }
    return true;
}

QFont AboutArtFont(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({"DejaVu Sans", "Liberation Sans"});
    // A size in pixels keeps the text the same height whatever the resolution of the paint device.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Rolling ground seen from above: height bands as contour rings, a river and
// a road, and a few unit symbols on a ridge.
void AboutArtBackground(QImage& image)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, kAboutArtWidth, kAboutArtHeight);
    ground.setColorAt(0.0, QColor(70, 80, 52));
    ground.setColorAt(1.0, QColor(34, 40, 26));
    // The gradient covers the whole image, which matters because a new QImage starts with
    // undefined pixels.
    painter.fillRect(image.rect(), ground);

    const struct
    {
        double x, y, rx, ry;
    } hills[] = {{520, 220, 210, 150}, {820, 520, 180, 130}, {420, 620, 160, 110}, {760, 140, 120, 90}};
    // This must hold until the road is drawn: drawPath fills even an open curve with the current
    // brush, and filled hills would hide the ground and each other.
    painter.setBrush(Qt::NoBrush);
    for (const auto& hill : hills)
        for (int ring = 0; ring < 6; ++ring) {
            // The rings shrink from 1.0 to 0.25 of the hill's radii, so the first hill goes from
            // 210 x 150 down to 52.5 x 37.5.
            const double shrink = 1.0 - ring * 0.15;
            painter.setPen(QPen(QColor(120, 112, 72, 150), ring == 0 ? 2.0 : 1.2));
            painter.drawEllipse(QPointF(hill.x, hill.y), hill.rx * shrink, hill.ry * shrink);
        }

    QPainterPath river;
    river.moveTo(330, kAboutArtHeight);
    river.cubicTo(480, 600, 640, 420, 700, 330);
    // The control points on either side of the joint (700, 330) lie on one line, each 60 across
    // and 90 down or up from it, so the river bends there without a corner.
    river.cubicTo(760, 240, 900, 200, kAboutArtWidth, 150);
    painter.setPen(QPen(QColor(70, 110, 150), 9.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(river);
    QPainterPath road;
    road.moveTo(330, 80);
    road.cubicTo(520, 140, 600, 400, kAboutArtWidth, 700);
    painter.setPen(QPen(QColor(160, 140, 100), 4.0, Qt::DashLine));
    painter.drawPath(road);

    // Three units on the ridge: framed rectangles with the crossed lines of infantry.
    for (int i = 0; i < 3; ++i) {
        // The boxes start at x 600, 670 and 740, leaving gaps of 26 pixels, and the middle one
        // sits 26 pixels lower.
        const QRectF box(600 + i * 70, 470 + (i % 2) * 26, 44, 28);
        painter.setPen(QPen(Qt::black, 2.0));
        painter.setBrush(QColor(128, 224, 255));
        painter.drawRect(box);
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.bottomLeft(), box.topRight());
    }

    painter.setPen(QColor(235, 228, 200));
    painter.setFont(AboutArtFont(64, true));
    // The rectangle ends at 340 + 640 = 980, which leaves a margin of 20 pixels on the right;
    // right alignment keeps the title away from the left part.
    painter.drawText(QRect(340, 40, kAboutArtWidth - 360, 90), Qt::AlignRight | Qt::AlignVCenter, "TARVEX 2");
    painter.setFont(AboutArtFont(20, false));
    painter.drawText(QRect(340, 120, kAboutArtWidth - 360, 40), Qt::AlignRight | Qt::AlignVCenter,
                     "Operational command, 1939-1945");
}

// A badge of a credits line: a plate of a colour with its name.
QImage AboutArtBadge(const QColor& colour, const char* name)
{
    // Square corners: the badge is copied whole onto the panel, so nothing
    // of it may stand apart from the plate.
    QImage image(150, 44, QImage::Format_RGB32);
    image.fill(colour);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour.lighter(140), 2.0));
    painter.setBrush(Qt::NoBrush);
    // The pen is 2 wide and centred on the outline, so an inset of 1 puts the frame's outer edge
    // exactly on the edge of the image.
    painter.drawRect(QRectF(1, 1, 148, 42));
    painter.setPen(Qt::white);
    painter.setFont(AboutArtFont(18, true));
    painter.drawText(QRect(0, 0, 150, 44), Qt::AlignCenter, name);
    return image;
}

// The program's own badge: a unit symbol on a map sheet.
QImage AboutArtProgramBadge()
{
    QImage image(96, 64, QImage::Format_RGB32);
    // The format has no transparency, so the 4 pixels left around the sheet stay black.
    image.fill(QColor(0, 0, 0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 190, 140), 2.0));
    painter.setBrush(QColor(70, 80, 52));
    painter.drawRect(QRectF(4, 4, 88, 56));
    const QRectF box(24, 18, 48, 30);
    painter.setPen(QPen(Qt::black, 2.0));
    painter.setBrush(QColor(128, 224, 255));
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.bottomLeft(), box.topRight());
    return image;
}
} // namespace

// Stops at the first picture that cannot be written; those written before it stay in place.
bool WriteTarvexAboutArt(const std::filesystem::path& contentRoot)
{
    const std::filesystem::path folder = contentRoot / KXGraphics::kArtFolder;
    QImage background(kAboutArtWidth, kAboutArtHeight, QImage::Format_RGB32);
    AboutArtBackground(background);
    if (!AboutArtWrite(background, folder / "about-background.png"))
        return false;
    if (!AboutArtWrite(AboutArtProgramBadge(), folder / "about-credits-program.png"))
        return false;
    const struct
    {
        const char* file;
        QColor colour;
        const char* name;
    } badges[] = {
        {"about-credits-qt.png", QColor(40, 120, 60), "Qt 6"},
        {"about-credits-sdl.png", QColor(30, 70, 130), "SDL 2"},
        {"about-credits-zlib.png", QColor(110, 90, 40), "zlib"},
        {"about-credits-ssl.png", QColor(120, 40, 40), "OpenSSL"},
        {"about-credits-json.png", QColor(80, 60, 120), "{ JSON }"},
    };
    // A new badge needs only a row in the table, with a file name of its own, as a repeated one
    // would replace the earlier picture.
    for (const auto& badge : badges)
        if (!AboutArtWrite(AboutArtBadge(badge.colour, badge.name), folder / badge.file))
            return false;
    return true;
}
