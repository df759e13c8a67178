/*
 * Paints small pictures in memory with QPainter and stores them as bitmap files under Graphics/UI.
 * The drawing functions only return a QImage and touch no file; saving goes through TaskArtWrite,
 * so replacing old files and reporting errors happen in one place. The sheet and the dials are
 * opaque on a key colour, while the needle is drawn with real alpha, which is saved as a second,
 * grey picture.
 */
#include "tarvex_task_edit_art.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <string>

namespace
{
// Background of the sheet and the dials. Shapes touching it are drawn without antialiasing, as
// blended edge pixels would match neither the key nor the shape.
const QColor kTaskArtKey(255, 0, 255);
const QColor kTaskArtInk(32, 32, 32);

// Saves to a temporary file beside the target and then renames it, so a failed save leaves the
// previous picture in place.
bool TaskArtWrite(const QImage& image, const std::filesystem::path& path)
{
    const QString target = QString::fromStdString(path.string());
    // The result is not tested here: when the folder cannot be made, the save below fails and
    // reports it.
    QDir().mkpath(QString::fromStdString(path.parent_path().string()));
    const QString temporary = target + ".tmp.bmp";
    // The order matters: QFile::rename does not overwrite, so the old file has to go first, and it
    // goes only once the new one is complete. The RGB32 conversion drops any alpha.
    if (!image.convertToFormat(QImage::Format_RGB32).save(temporary, "BMP") ||
        (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(temporary, target)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// Dots of one unit of a formation, in a 14 x 14 cell.
void TaskArtDot(QPainter& p, double x, double y)
{
    // The position is the centre: x = 2.5 covers 1 to 4. Pen and brush are the caller's, so a pen
    // left on would enlarge the dot.
    p.drawRect(QRectF(x - 1.5, y - 1.5, 3, 3));
}

// The formation pictures in the order of the sheet: Line, Road Column,
// Right Echelon, Left Echelon, Vee, Arrowhead, All Round Defense, In-Situ,
// Successive Lines, Unspecified. Cell k's top left is (16k + 1, 1).
QImage TaskArtFormationSheet()
{
    QImage sheet(160, 16, QImage::Format_RGB32);
    sheet.fill(kTaskArtKey);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(kTaskArtInk);
    // Ten cells at a pitch of 16 fill the 160 pixels and leave a one-pixel key border around each
    // 14-pixel cell; the last cell spans 145 to 159.
    for (int k = 0; k < 10; ++k) {
        // Restored after each cell; otherwise the translations would add up and the pictures would
        // drift off the sheet.
        p.save();
        p.translate(16 * k + 1, 1);
        p.fillRect(QRect(0, 0, 14, 14), QColor(214, 208, 190));
        switch (k) {
        case 0: // line
            // Centres at 2.5, 5.5, 8.5 and 11.5: dots three wide and three apart touch, giving a
            // bar from 1 to 13.
            for (int i = 0; i < 4; ++i)
                TaskArtDot(p, 2.5 + 3 * i, 7);
            break;
        case 1: // road column
            for (int i = 0; i < 4; ++i)
                TaskArtDot(p, 7, 2.5 + 3 * i);
            break;
        case 2: // right echelon
            for (int i = 0; i < 4; ++i)
                TaskArtDot(p, 2.5 + 3 * i, 2.5 + 3 * i);
            break;
        case 3: // left echelon
            for (int i = 0; i < 4; ++i)
                TaskArtDot(p, 11.5 - 3 * i, 2.5 + 3 * i);
            break;
        case 4: // vee
            TaskArtDot(p, 2.5, 2.5);
            TaskArtDot(p, 4.5, 7);
            TaskArtDot(p, 9.5, 7);
            TaskArtDot(p, 11.5, 2.5);
            TaskArtDot(p, 7, 11.5);
            break;
        case 5: // arrowhead
            TaskArtDot(p, 7, 2.5);
            TaskArtDot(p, 4, 6.5);
            TaskArtDot(p, 10, 6.5);
            TaskArtDot(p, 2, 10.5);
            TaskArtDot(p, 12, 10.5);
            break;
        case 6: // all round defence
            for (int i = 0; i < 8; ++i) {
                // Steps of 45 degrees. The outermost dot is centred at 7 + 4.5 = 11.5 and ends at
                // 13, still inside the cell.
                const double a = i * 3.14159265358979 / 4;
                TaskArtDot(p, 7 + 4.5 * std::cos(a), 7 + 4.5 * std::sin(a));
            }
            break;
        case 7: { // in situ: a unit held by a ring
            // The ring needs a pen and no fill; both are switched back before the dot, which
            // relies on a brush and no pen.
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(kTaskArtInk, 1));
            p.drawEllipse(QRectF(2, 2, 10, 10));
            p.setPen(Qt::NoPen);
            p.setBrush(kTaskArtInk);
            TaskArtDot(p, 7, 7);
            break;
        }
        case 8: // successive lines
            for (int i = 0; i < 4; ++i) {
                TaskArtDot(p, 2.5 + 3 * i, 4);
                TaskArtDot(p, 2.5 + 3 * i, 10);
            }
            break;
        default: { // unspecified: a question mark
            // Qt needs a QGuiApplication for fonts, and substitutes another font when this one is
            // not installed, so the glyph's shape may vary.
            QFont font(QStringLiteral("DejaVu Sans"));
            font.setPixelSize(12);
            font.setBold(true);
            p.setFont(font);
            p.setPen(kTaskArtInk);
            p.drawText(QRect(0, 0, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
            break;
        }
        }
        p.restore();
    }
    return sheet;
}

// A round dial on the key colour: a face, a rim and ticks at the quarters.
QImage TaskArtDial(int size, bool grey)
{
    QImage dial(size, size, QImage::Format_RGB32);
    dial.fill(kTaskArtKey);
    QPainter p(&dial);
    const QColor face = grey ? QColor(200, 200, 200) : QColor(236, 226, 196);
    const QColor rim = grey ? QColor(120, 120, 120) : QColor(96, 72, 40);
    p.setPen(QPen(rim, size > 40 ? 3 : 2));
    p.setBrush(face);
    // Half the pen width plus one, so the rim stays inside the picture. For size 62 the ellipse
    // runs from 2.5 to 58.5, centred on 30.5, which is also c below.
    const double inset = size > 40 ? 2.5 : 1.5;
    p.drawEllipse(QRectF(inset, inset, size - 2 * inset - 1, size - 2 * inset - 1));
    p.setPen(QPen(rim, 1));
    const double c = (size - 1) / 2.0;
    const double outer = c - inset;
    const double inner = outer * 0.75;
    for (int quarter = 0; quarter < 4; ++quarter) {
        // Sine for x and minus cosine for y put angle 0 at the top and go clockwise, as y grows
        // downwards. For size 62 the first tick runs from radius 28 in to 21.
        const double a = quarter * 3.14159265358979 / 2;
        p.drawLine(QPointF(c + outer * std::sin(a), c - outer * std::cos(a)),
                   QPointF(c + inner * std::sin(a), c - inner * std::cos(a)));
    }
    return dial;
}

// The needle pointing up, 62 x 62, as colour and alpha.
QImage TaskArtNeedle()
{
    QImage needle(62, 62, QImage::Format_ARGB32);
    needle.fill(Qt::transparent);
    QPainter p(&needle);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow;
    arrow.moveTo(31, 6);
    arrow.lineTo(36, 20);
    arrow.lineTo(33, 20);
    arrow.lineTo(33, 36);
    arrow.lineTo(29, 36);
    arrow.lineTo(29, 20);
    arrow.lineTo(26, 20);
    arrow.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(176, 24, 16));
    p.drawPath(arrow);
    // Painted after the arrow so that the hub covers the shaft, which runs past the centre at 31
    // down to 36.
    p.setBrush(QColor(40, 40, 40));
    p.drawEllipse(QPointF(31, 31), 3.5, 3.5);
    return needle;
}

bool TaskArtWriteWithAlpha(const QImage& image, const std::filesystem::path& path, const std::filesystem::path& alphaPath)
{
    QImage alpha(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Alpha 0 becomes black, 255 white, and the smoothed edges the greys between.
            const int a = qAlpha(image.pixel(x, y));
            alpha.setPixel(x, y, qRgb(a, a, a));
        }
    return TaskArtWrite(image, path) && TaskArtWrite(alpha, alphaPath);
}
} // namespace

// The chain stops at the first failure: later pictures are neither drawn nor written, and those
// already written stay.
bool WriteTarvexTaskEditArt(const std::filesystem::path& contentRoot)
{
    const std::filesystem::path ui = contentRoot / "Graphics" / "UI";
    return TaskArtWrite(TaskArtFormationSheet(), ui / "Form.bmp") && TaskArtWrite(TaskArtDial(35, false), ui / "Ang.bmp") &&
           TaskArtWrite(TaskArtDial(35, true), ui / "AngBW.bmp") && TaskArtWrite(TaskArtDial(62, false), ui / "AngZoom.bmp") &&
           TaskArtWriteWithAlpha(TaskArtNeedle(), ui / "AngNdl.bmp", ui / "AngNdlA.bmp");
}
