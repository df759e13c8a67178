#include "tarvex_control_art.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <string>

namespace
{
bool Write(const QImage& image, const std::filesystem::path& path)
{
    const QString target = QString::fromStdString(path.string());
    QDir().mkpath(QString::fromStdString(path.parent_path().string()));
    const QString temporary = target + ".tmp.bmp";
    if (!image.save(temporary, "BMP") || (QFile::exists(target) && !QFile::remove(target)) ||
        !QFile::rename(temporary, target)) {
        std::fprintf(stderr, "tarvex-art: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A colour picture and its alpha twin ("A" before ".bmp").
bool WriteLayer(const QImage& image, const std::filesystem::path& path)
{
    QImage colour = image.convertToFormat(QImage::Format_RGB32);
    QImage alpha(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(image.pixel(x, y));
            alpha.setPixel(x, y, qRgb(a, a, a));
        }
    std::filesystem::path alphaPath = path;
    alphaPath.replace_filename(path.stem().string() + "A" + path.extension().string());
    return Write(colour, path) && Write(alpha, alphaPath);
}

QImage Blank(int width, int height, QColor fill)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(fill);
    return image;
}

// Five rows of 20 pixels: normal, marked, selected, selected and marked, disabled.
QImage SpeedSheet()
{
    const int widths[4] = {15, 15, 16, 18};
    QImage sheet = Blank(64, 100, QColor(0, 0, 0));
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    for (int row = 0; row < 5; ++row) {
        int left = 0;
        for (int i = 0; i < 4; ++i) {
            const QRect cell(left, row * 20, widths[i], 19);
            const bool selected = row == 2 || row == 3;
            const bool disabled = row == 4;
            p.fillRect(cell, selected ? QColor(196, 186, 140) : disabled ? QColor(90, 90, 84) : QColor(150, 146, 128));
            p.setPen(selected ? QColor(70, 64, 48) : QColor(230, 226, 210));
            p.drawLine(cell.topLeft(), cell.topRight());
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            p.setPen(selected ? QColor(230, 226, 210) : QColor(50, 48, 40));
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.drawLine(cell.topRight(), cell.bottomRight());
            const QColor ink = disabled ? QColor(140, 140, 134) : QColor(30, 30, 24);
            const int mid = cell.top() + 9;
            if (i == 0) {
                p.fillRect(QRect(cell.left() + 4, mid - 4, 2, 8), ink);
                p.fillRect(QRect(cell.left() + 8, mid - 4, 2, 8), ink);
            } else {
                const int arrows = i;
                const int step = (cell.width() - 4) / arrows;
                for (int a = 0; a < arrows; ++a) {
                    QPainterPath path;
                    const int x = cell.left() + 3 + a * step;
                    path.moveTo(x, mid - 4);
                    path.lineTo(x + std::min(step, 5), mid);
                    path.lineTo(x, mid + 4);
                    path.closeSubpath();
                    p.fillPath(path, ink);
                }
            }
            if (row == 1 || row == 3)
                p.fillRect(QRect(cell.left() + 2, cell.bottom() - 3, cell.width() - 4, 2), QColor(210, 30, 20));
            left += widths[i];
        }
    }
    return sheet;
}

QImage VictoryDial()
{
    QImage dial = Blank(64, 38, QColor(40, 44, 36));
    QPainter p(&dial);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(228, 220, 190));
    p.setPen(QPen(QColor(20, 20, 16), 1));
    p.drawPie(QRectF(-5, 4, 72, 72), 45 * 16, 90 * 16);
    p.setPen(QPen(QColor(150, 30, 20), 2));
    p.drawArc(QRectF(1, 10, 60, 60), 112 * 16, 23 * 16);
    p.setPen(QPen(QColor(30, 110, 40), 2));
    p.drawArc(QRectF(1, 10, 60, 60), 45 * 16, 23 * 16);
    return dial;
}

QImage Lamp(int width, const char* text)
{
    QImage lamp = Blank(width, 13, Qt::white);
    QPainter p(&lamp);
    QFont font("DejaVu Sans");
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(lamp.rect(), Qt::AlignCenter, text);
    return lamp;
}

QImage ZoomSheet()
{
    QImage sheet = Blank(19, 80, Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < 4; ++i) {
        const QRect cell(0, i * 20, 19, 19);
        const bool down = i % 2 == 1;
        p.fillRect(cell, down ? QColor(170, 164, 140) : QColor(212, 206, 186));
        p.setPen(QColor(40, 40, 32));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        const QPoint c = cell.center() + (down ? QPoint(1, 1) : QPoint());
        p.fillRect(QRect(c.x() - 5, c.y() - 1, 11, 3), QColor(30, 30, 24));
        if (i >= 2)
            p.fillRect(QRect(c.x() - 1, c.y() - 5, 3, 11), QColor(30, 30, 24));
    }
    return sheet;
}

// The sound level's buttons, one under the other: volume down (up, then
// held), volume up (up, then held). A small speaker with a minus or a plus;
// white is see-through, so the cells' cut corners show what lies beneath.
QImage SoundLevelSheet()
{
    QImage sheet = Blank(19, 80, Qt::white);
    QPainter p(&sheet);
    for (int i = 0; i < 4; ++i) {
        const QRect cell(0, i * 20, 19, 19);
        const bool down = i % 2 == 1;
        p.fillRect(cell, down ? QColor(170, 164, 140) : QColor(212, 206, 186));
        p.setPen(QColor(40, 40, 32));
        p.drawRect(cell.adjusted(0, 0, -1, -1));
        for (const QPoint corner : {cell.topLeft(), cell.topRight(), cell.bottomLeft(), cell.bottomRight()})
            sheet.setPixel(corner, qRgb(255, 255, 255));
        const QPoint at = cell.topLeft() + (down ? QPoint(1, 1) : QPoint());
        const QColor ink(30, 30, 24);
        // The speaker: its box and its cone.
        p.fillRect(QRect(at.x() + 3, at.y() + 7, 3, 5), ink);
        QPainterPath cone;
        cone.moveTo(at.x() + 6, at.y() + 7);
        cone.lineTo(at.x() + 10, at.y() + 3);
        cone.lineTo(at.x() + 10, at.y() + 16);
        cone.lineTo(at.x() + 6, at.y() + 12);
        cone.closeSubpath();
        p.fillPath(cone, ink);
        p.fillRect(QRect(at.x() + 11, at.y() + 9, 6, 2), ink);
        if (i >= 2)
            p.fillRect(QRect(at.x() + 13, at.y() + 7, 2, 6), ink);
    }
    return sheet;
}

QImage Icon(int id)
{
    QImage icon = Blank(20, 20, QColor(212, 208, 200));
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink(30, 30, 24);
    switch (id) {
    case 2421: // grid
        p.setPen(QPen(ink, 1));
        for (int v = 3; v < 20; v += 5) {
            p.drawLine(v, 1, v, 18);
            p.drawLine(1, v, 18, v);
        }
        break;
    case 2422: // a unit's symbol
        p.fillRect(QRect(3, 5, 14, 10), QColor(120, 160, 220));
        p.setPen(ink);
        p.drawRect(QRect(3, 5, 14, 10));
        p.drawLine(3, 5, 17, 15);
        p.drawLine(3, 15, 17, 5);
        break;
    case 2423: // a task's route
        p.setPen(QPen(QColor(20, 90, 200), 2));
        p.drawLine(3, 16, 10, 8);
        p.drawLine(10, 8, 16, 4);
        p.drawLine(16, 4, 12, 4);
        p.drawLine(16, 4, 16, 8);
        break;
    case 2424: // an objective's flag
        p.setPen(QPen(ink, 1));
        p.drawLine(5, 3, 5, 17);
        p.fillRect(QRect(6, 3, 10, 7), QColor(200, 40, 30));
        break;
    case 2425: // an eliminated unit
        p.fillRect(QRect(3, 5, 14, 10), QColor(150, 150, 150));
        p.setPen(QPen(QColor(170, 20, 20), 2));
        p.drawLine(3, 3, 17, 17);
        p.drawLine(17, 3, 3, 17);
        break;
    case 2426: // flash
    case 2427: // routine
    case 2428: { // urgent
        const QColor colour = id == 2426 ? QColor(255, 80, 80) : id == 2428 ? QColor(255, 255, 128) : QColor(0, 255, 128);
        p.setBrush(colour);
        p.setPen(QPen(ink, 1));
        p.drawRoundedRect(QRectF(3, 4, 14, 12), 2, 2);
        p.drawLine(3, 4, 10, 11);
        p.drawLine(17, 4, 10, 11);
        break;
    }
    case 2490: // a unit still to come: its symbol under an arrow
        p.fillRect(QRect(3, 8, 14, 9), QColor(180, 180, 134));
        p.setPen(ink);
        p.drawRect(QRect(3, 8, 14, 9));
        p.drawLine(10, 1, 10, 6);
        p.drawLine(7, 3, 10, 6);
        p.drawLine(13, 3, 10, 6);
        break;
    case 2418: // stacked columns
    case 2420: // columns side by side
    case 2419: { // lines
        const QColor first(40, 90, 190);
        const QColor second(200, 120, 30);
        const int heights[3] = {9, 13, 7};
        for (int i = 0; i < 3; ++i) {
            const int x = 3 + 5 * i;
            if (id == 2418) {
                p.fillRect(QRect(x, 18 - heights[i], 4, heights[i] / 2), first);
                p.fillRect(QRect(x, 18 - heights[i] + heights[i] / 2, 4, heights[i] - heights[i] / 2), second);
            } else if (id == 2420) {
                p.fillRect(QRect(x, 18 - heights[i], 2, heights[i]), first);
                p.fillRect(QRect(x + 2, 18 - heights[i] / 2, 2, heights[i] / 2), second);
            }
        }
        if (id == 2419) {
            p.setPen(QPen(first, 2));
            p.drawLine(2, 12, 9, 5);
            p.drawLine(9, 5, 17, 9);
            p.setPen(QPen(second, 2));
            p.drawLine(2, 16, 9, 13);
            p.drawLine(9, 13, 17, 15);
        }
        p.setPen(ink);
        p.drawLine(1, 18, 18, 18);
        break;
    }
    default: { // the order-of-battle structures: a small tree
        const QColor colour = id == 2492 ? QColor(40, 40, 40) : id == 2493 ? QColor(20, 80, 180) : QColor(160, 40, 30);
        p.fillRect(QRect(7, 2, 6, 4), colour);
        p.fillRect(QRect(2, 14, 5, 4), colour);
        p.fillRect(QRect(13, 14, 5, 4), colour);
        p.setPen(QPen(colour, 1));
        p.drawLine(10, 6, 10, 10);
        p.drawLine(4, 10, 15, 10);
        p.drawLine(4, 10, 4, 14);
        p.drawLine(15, 10, 15, 14);
        break;
    }
    }
    return icon;
}

// The tool palette's button frame: the raised frame in the left 32 pixels,
// the pressed one in the right 32.
QImage ToolFrame()
{
    QImage frame = Blank(64, 24, QColor(212, 208, 200));
    QPainter p(&frame);
    for (int pressed = 0; pressed < 2; ++pressed) {
        const QRect box(32 * pressed, 0, 32, 24);
        if (pressed != 0)
            p.fillRect(box, QColor(176, 172, 164));
        const QRect edge = box.adjusted(0, 0, -1, -1);
        p.setPen(pressed != 0 ? QColor(64, 64, 64) : QColor(255, 255, 255));
        p.drawLine(edge.topLeft(), edge.topRight());
        p.drawLine(edge.topLeft(), edge.bottomLeft());
        p.setPen(pressed != 0 ? QColor(255, 255, 255) : QColor(64, 64, 64));
        p.drawLine(edge.bottomLeft(), edge.bottomRight());
        p.drawLine(edge.topRight(), edge.bottomRight());
    }
    return frame;
}

// One palette task icon in its 11 x 11 box, in the ink given.
void ToolTaskIcon(QPainter& p, int type, QPoint at, QColor ink)
{
    p.save();
    p.translate(at);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    switch (type) {
    case 13: // Defend: a line held, its front arc facing up
        p.drawArc(QRect(1, 2, 9, 10), 0, 180 * 16);
        p.drawLine(1, 7, 9, 7);
        p.drawLine(5, 7, 5, 10);
        break;
    case 4: // Secure: a place ringed and held
        p.drawEllipse(QRect(1, 1, 8, 8));
        p.fillRect(QRect(4, 4, 3, 3), ink);
        break;
    case 5:   // Secure Crossing: a bridge
    case 25: { // Deny Crossing: the bridge struck out
        p.drawLine(0, 3, 10, 3);
        p.drawLine(0, 7, 10, 7);
        p.drawLine(2, 3, 2, 7);
        p.drawLine(8, 3, 8, 7);
        if (type == 25) {
            p.drawLine(0, 0, 10, 10);
            p.drawLine(10, 0, 0, 10);
        }
        break;
    }
    case 16: // Exit: an arrow out through an edge
        p.drawLine(8, 0, 8, 10);
        p.drawLine(0, 5, 10, 5);
        p.drawLine(10, 5, 7, 2);
        p.drawLine(10, 5, 7, 8);
        break;
    case 0: // Move: a plain arrow
        p.drawLine(0, 5, 10, 5);
        p.drawLine(10, 5, 6, 1);
        p.drawLine(10, 5, 6, 9);
        break;
    case 2: // Probe: a broken arrow
        p.drawLine(0, 5, 2, 5);
        p.drawLine(4, 5, 6, 5);
        p.drawLine(8, 5, 10, 5);
        p.drawLine(10, 5, 7, 2);
        p.drawLine(10, 5, 7, 8);
        break;
    case 3: // Attack: a filled arrow head on a thick shaft
        p.fillRect(QRect(0, 4, 6, 3), ink);
        p.setBrush(ink);
        p.drawPolygon(QPolygon({QPoint(6, 1), QPoint(10, 5), QPoint(6, 9)}));
        break;
    case 9: // Bombard: a burst
        p.drawLine(5, 0, 5, 10);
        p.drawLine(0, 5, 10, 5);
        p.drawLine(1, 1, 9, 9);
        p.drawLine(9, 1, 1, 9);
        break;
    case 11: // Fire: cross hairs
        p.drawEllipse(QRect(1, 1, 8, 8));
        p.drawLine(5, 0, 5, 10);
        p.drawLine(0, 5, 10, 5);
        break;
    case 14: // Delay: an arrow back held by a bar
        p.drawLine(2, 0, 2, 10);
        p.drawLine(10, 5, 4, 5);
        p.drawLine(4, 5, 7, 2);
        p.drawLine(4, 5, 7, 8);
        break;
    case 15: // Withdraw: an arrow back
        p.drawLine(10, 5, 0, 5);
        p.drawLine(0, 5, 4, 1);
        p.drawLine(0, 5, 4, 9);
        break;
    case 17: // Rest: a Z
        p.drawLine(1, 1, 9, 1);
        p.drawLine(9, 1, 1, 9);
        p.drawLine(1, 9, 9, 9);
        break;
    case 19: // Reorg: a ring closing on itself
        p.drawArc(QRect(1, 1, 8, 8), 30 * 16, 300 * 16);
        p.drawLine(9, 3, 9, 0);
        p.drawLine(9, 3, 6, 3);
        break;
    case 22: // Construct Bridge: a span over a gap
        p.drawArc(QRect(0, 3, 10, 10), 0, 180 * 16);
        p.drawLine(0, 4, 10, 4);
        break;
    default:
        break;
    }
    p.restore();
}

// The palette's task icon sheet: task type t at column t mod 8, row t / 8,
// 11 x 11 at (column * 12 + 1, row * 12 + 1); the disabled icons 48 lower.
// White is transparent.
QImage ToolTaskSheet()
{
    QImage sheet = Blank(96, 96, Qt::white);
    QPainter p(&sheet);
    for (const int type : {0, 2, 3, 4, 5, 9, 11, 13, 14, 15, 16, 17, 19, 22, 25})
        for (int disabled = 0; disabled < 2; ++disabled)
            ToolTaskIcon(p, type, QPoint((type % 8) * 12 + 1, (type / 8) * 12 + 1 + 48 * disabled),
                         disabled != 0 ? QColor(128, 128, 128) : QColor(0, 0, 0));
    return sheet;
}

// The supply entry point's icon, 12 x 9 at (2, 37) of its sheet (white is
// transparent): a yellow disc with the supply arrow.
QImage ToolEntryPointSheet()
{
    QImage sheet = Blank(16, 48, Qt::white);
    QPainter p(&sheet);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(255, 200, 0));
    p.drawEllipse(QRect(3, 37, 9, 8));
    p.fillRect(QRect(5, 41, 4, 1), Qt::black);
    p.drawLine(8, 39, 10, 41);
    p.drawLine(10, 41, 8, 43);
    return sheet;
}

// Cancel's three pictures: up, down and disabled, 32 x 24 each: a red cross.
QImage ToolCancel(char state)
{
    const QImage frames = ToolFrame();
    QImage button = frames.copy(state == 'D' ? 32 : 0, 0, 32, 24);
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    const int shift = state == 'D' ? 1 : 0;
    p.setPen(QPen(state == 'X' ? QColor(150, 150, 150) : QColor(190, 30, 30), 2));
    p.drawLine(11 + shift, 7 + shift, 20 + shift, 16 + shift);
    p.drawLine(20 + shift, 7 + shift, 11 + shift, 16 + shift);
    return button;
}

// The air strike's three pictures, as Cancel's: an aircraft seen from above.
QImage ToolAirStrike(char state)
{
    const QImage frames = ToolFrame();
    QImage button = frames.copy(state == 'D' ? 32 : 0, 0, 32, 24);
    QPainter p(&button);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(state == 'D' ? 1 : 0, state == 'D' ? 1 : 0);
    const QColor ink = state == 'X' ? QColor(150, 150, 150) : QColor(40, 60, 90);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRectF(15, 4, 2, 16));                                            // fuselage
    p.drawPolygon(QPolygonF({QPointF(6, 11), QPointF(26, 11), QPointF(26, 13), QPointF(6, 13)})); // wings
    p.drawRect(QRectF(12, 18, 8, 2));                                            // tail
    return button;
}

// The orders and tools tabs' pictures (magenta is transparent), drawn as
// masks in black: cancel 17 x 16 at (1, 1), the air strike 18 x 16 at
// (1, 18), line of sight at (1, 35), threats at (1, 69), line-of-sight area
// at (1, 103), each map tool's disabled form 17 pixels lower in grey.
QImage ToolPictureSheet()
{
    QImage sheet = Blank(20, 137, QColor(255, 0, 255));
    QPainter p(&sheet);
    const QColor ink(0, 0, 0);
    p.setPen(QPen(ink, 2));
    p.drawLine(4, 4, 13, 13); // cancel: a cross
    p.drawLine(13, 4, 4, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRect(QRect(8, 19, 2, 13)); // the air strike: an aircraft from above
    p.drawRect(QRect(2, 24, 14, 2));
    p.drawRect(QRect(6, 30, 6, 2));
    for (int disabled = 0; disabled < 2; ++disabled) {
        const int shift = 17 * disabled;
        p.setPen(QPen(disabled != 0 ? QColor(128, 128, 128) : QColor(20, 40, 90), 1));
        p.setBrush(Qt::NoBrush);
        // Line of sight: an eye and its ray.
        p.drawEllipse(QRect(2, 39 + shift, 7, 6));
        p.drawLine(10, 42 + shift, 17, 42 + shift);
        // Threats: a mark over a ring.
        p.drawEllipse(QRect(3, 71 + shift, 11, 11));
        p.drawLine(8, 73 + shift, 8, 78 + shift);
        p.drawPoint(8, 80 + shift);
        // Line-of-sight area: an eye in a fan.
        p.drawLine(2, 110 + shift, 17, 104 + shift);
        p.drawLine(2, 110 + shift, 17, 116 + shift);
        p.drawEllipse(QRect(3, 108 + shift, 5, 4));
    }
    return sheet;
}

QImage Sky(bool day, int clouds)
{
    QImage sky(64, 64, QImage::Format_ARGB32);
    QPainter p(&sky);
    QLinearGradient gradient(0, 0, 0, 64);
    const int grey = clouds * 35;
    if (day) {
        gradient.setColorAt(0, QColor(60 + grey, 120 + grey / 2, 210 - grey / 2));
        gradient.setColorAt(1, QColor(170 + grey / 3, 200, 235 - grey / 3));
    } else {
        gradient.setColorAt(0, QColor(8 + grey / 4, 10 + grey / 4, 40 + grey / 5));
        gradient.setColorAt(1, QColor(30 + grey / 3, 34 + grey / 3, 70));
    }
    p.fillRect(sky.rect(), gradient);
    if (!day && clouds == 0) {
        p.setPen(QColor(240, 240, 200));
        for (int i = 0; i < 12; ++i)
            p.drawPoint((i * 37) % 60 + 2, (i * 23) % 30 + 2);
    }
    p.setBrush(day ? QColor(245, 245, 245, 200) : QColor(90, 90, 110, 200));
    p.setPen(Qt::NoPen);
    for (int c = 0; c < clouds * 2; ++c)
        p.drawEllipse(QRectF((c * 29) % 50 - 4, 6 + (c * 13) % 20, 26, 12));
    return sky;
}

QImage Ground(int type)
{
    QImage ground = Blank(64, 64, Qt::transparent);
    QPainter p(&ground);
    const QColor colours[5] = {QColor(80, 130, 50), QColor(110, 84, 50), QColor(80, 70, 60), QColor(240, 240, 246),
                               QColor(190, 220, 240)};
    p.fillRect(QRect(0, 44, 64, 20), colours[type]);
    p.setPen(colours[type].darker(130));
    for (int x = 2; x < 64; x += 7)
        p.drawLine(x, 48 + (x % 3) * 4, x + 3, 48 + (x % 3) * 4);
    if (type == 2) {
        p.setPen(QColor(90, 120, 150));
        p.drawLine(6, 55, 30, 55);
        p.drawLine(36, 60, 58, 60);
    }
    return ground;
}

QImage Precipitation(int base, int strength)
{
    QImage layer = Blank(64, 64, Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    const int count = strength * 14;
    for (int i = 0; i < count; ++i) {
        const int x = (i * 41 + 7) % 64;
        const int y = (i * 19 + 3) % 50;
        if (base == 1) {
            p.setPen(QPen(QColor(160, 180, 220, 220), 1));
            p.drawLine(x, y, x - 2, y + 6);
        } else if (base == 3) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 240));
            p.drawEllipse(QPointF(x, y), 1.3, 1.3);
        }
    }
    if (base == 2)
        p.fillRect(layer.rect(), QColor(200, 200, 196, 60 + strength * 55));
    return layer;
}
} // namespace

bool WriteTarvexControlArt(const std::filesystem::path& contentRoot)
{
    const std::filesystem::path ui = contentRoot / "Graphics" / "UI";
    const std::filesystem::path weather = contentRoot / "Graphics" / "Weather";
    bool written = Write(SpeedSheet(), ui / "Speed.bmp") && Write(VictoryDial(), ui / "Vic.bmp") &&
                   Write(Lamp(23, "WIN"), ui / "VicWin.bmp") && Write(Lamp(26, "LOSE"), ui / "VicLose.bmp") &&
                   Write(ZoomSheet(), ui / "Zoom.bmp") && Write(SoundLevelSheet(), ui / "SndLvl.bmp");
    for (const int id : {2418, 2419, 2420, 2421, 2422, 2423, 2424, 2425, 2426, 2427, 2428, 2490, 2492, 2493, 2494})
        written = written && Write(Icon(id), ui / "Bitmaps" / (std::to_string(id) + ".bmp"));
    // The tool palette: its frame, its task and entry point icons, Cancel.
    written = written && Write(ToolFrame(), ui / "Bitmaps" / "1065.bmp") &&
              Write(ToolTaskSheet(), ui / "Bitmaps" / "1066.bmp") &&
              Write(ToolEntryPointSheet(), ui / "Bitmaps" / "2406.bmp") &&
              Write(ToolPictureSheet(), ui / "Bitmaps" / "1070.bmp");
    for (const char state : {'U', 'D', 'X'})
        written = written &&
                  Write(ToolCancel(state), ui / "Bitmaps" / (std::string("TOOL_CANCEL_") + state + ".bmp")) &&
                  Write(ToolAirStrike(state), ui / "Bitmaps" / (std::string("TOOL_AIR_") + state + ".bmp"));
    for (int k = 0; k < 4; ++k) {
        written = written && Write(Sky(true, k), weather / "Base" / ("Day00" + std::to_string(k) + ".bmp"));
        written = written && Write(Sky(false, k), weather / "Base" / ("nght00" + std::to_string(k) + ".bmp"));
    }
    const char* grounds[5] = {"GndFine", "GndMud", "GndFld", "GndSnow", "GndIce"};
    for (int g = 0; g < 5; ++g)
        written = written && WriteLayer(Ground(g), weather / "Ground" / (std::string(grounds[g]) + ".bmp"));
    const char* kinds[3] = {"Rain", "Fog", "Snow"};
    for (int b = 1; b <= 3; ++b)
        for (int s = 1; s <= 3; ++s)
            written = written && WriteLayer(Precipitation(b, s), weather / "Sky" /
                                                                     (std::string(kinds[b - 1]) + "00" +
                                                                      std::to_string(s) + ".bmp"));
    return written;
}
