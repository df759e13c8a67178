// Draws the pictures of the start screen into a content root: the main-menu
// background (1920 x 1080, the start screen's reference canvas) and the sheet
// of the seven menu buttons, each 158 x 35 in a row of 36 pixels, the normal
// image at x 0 and the highlighted one at x 160.
//
// With an art source folder, it also draws the map view's icon sheets from
// their readable sources there (tarvex_icon_art.cpp).
//
// Usage: tarvex-art <content root> [<art source folder>]
#include "frontend/KXGraphics.h"
#include "tarvex_icon_art.h"

#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>
#include <string>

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
    if (argc == 3 && !WriteTarvexIconSheets(argv[2], argv[1]))
        return 1;
    return 0;
}
