/*
 * Draws checkable tool buttons of a fixed size from bitmaps that are loaded once and cached.
 * GetState reduces the button's flags to one of three looks, Paint draws the matching half of the
 * frame and then calls the virtual DrawContent, where the derived buttons centre an icon cut from
 * their sheet. When there is no frame, a plain box with the caption replaces both. DrawLook sends
 * a requested look through the same Paint into an image.
 */
#include "tools/Win32ToolButton.h"

#include "foundation/FPContentFolders.h"

#include <QPainter>

#include <map>
#include <string>

QImage Win32ToolButton::LoadKeyed(const char* name, bool keyed)
{
    // Each picture of a content root once for the program's life, missing or not.
    static std::map<std::string, QImage> loaded;
    const std::filesystem::path path =
        FPContentFolders::GetContentRoot() / "Graphics" / "UI" / "Bitmaps" / (std::string(name) + ".bmp");
    // The suffix keeps the keyed and the plain variant of one picture apart in the cache.
    const std::string key = path.string() + (keyed ? "#keyed" : "");
    const auto found = loaded.find(key);
    if (found != loaded.end())
        return found->second;
    QImage image(QString::fromStdString(path.string()));
    // ARGB32 gives each pixel an alpha value, which the keying below needs to make pixels
    // transparent.
    if (!image.isNull())
        image = image.convertToFormat(QImage::Format_ARGB32);
    if (!image.isNull() && keyed) {
        // The mask ignores alpha, so exact white becomes fully transparent, while a near white
        // such as 0xFEFFFF stays.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0x00FFFFFFu) == 0x00FFFFFFu)
                    image.setPixel(x, y, 0);
    }
    return loaded.emplace(key, image).first->second;
}

Win32ToolButton::Win32ToolButton(const QString& caption, int id, QWidget* parent)
    : QAbstractButton(parent), m_frame(LoadKeyed("1065", false))
{
    setObjectName(QStringLiteral("control%1").arg(id));
    setText(caption);
    setCheckable(true);
    setFixedSize(kWidth, kHeight);
    // A click on the button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}

Win32ToolButton::State Win32ToolButton::GetState() const
{
    // Tested before the enabled flag, so a checked button looks pressed even while disabled.
    if (isChecked() || isDown())
        return kPressed;
    return isEnabled() ? kRaised : kDisabled;
}

void Win32ToolButton::DrawContent(QPainter&, State) const
{
}

void Win32ToolButton::DrawCentred(QPainter& painter, const QImage& sheet, const QRect& source, State state)
{
    if (sheet.isNull())
        return;
    // The pressed look puts the icon one pixel lower.
    const QPoint at((kWidth - source.width()) / 2, (kHeight - source.height()) / 2 + (state == kPressed ? 1 : 0));
    painter.drawImage(at, sheet, source);
}

void Win32ToolButton::Paint(QPainter& painter, State state) const
{
    if (!HasFrame()) {
        painter.fillRect(QRect(0, 0, kWidth, kHeight), state == kPressed ? QColor(176, 172, 164) : QColor(212, 208, 200));
        painter.setPen(state == kDisabled ? QColor(128, 128, 128) : QColor(0, 0, 0));
        // A one-pixel outline covers one pixel more than the rectangle's size, so the 1 taken off
        // keeps the right and bottom edges inside the button.
        painter.drawRect(QRect(0, 0, kWidth - 1, kHeight - 1));
        QFont small = painter.font();
        small.setPixelSize(10);
        painter.setFont(small);
        painter.drawText(QRect(0, 0, kWidth, kHeight), Qt::AlignCenter, text());
        return;
    }
    // The frame's two halves: the raised face on the left, the pressed on the right.
    painter.drawImage(QPoint(state == kPressed ? -kWidth : 0, 0), m_frame);
    DrawContent(painter, state);
}

QImage Win32ToolButton::DrawLook(State state) const
{
    QImage look(kWidth, kHeight, QImage::Format_ARGB32);
    // A new QImage starts with uninitialised pixels, which would show through wherever the look is
    // transparent.
    look.fill(Qt::transparent);
    QPainter painter(&look);
    painter.setFont(font());
    Paint(painter, state);
    return look;
}

void Win32ToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Paint(painter, GetState());
}

Win32TaskToolButton::Win32TaskToolButton(const QString& caption, int id, int taskType, QWidget* parent)
    : Win32ToolButton(caption, id, parent), m_taskType(taskType)
{
    m_sheet = LoadKeyed("1066");
}

void Win32TaskToolButton::DrawContent(QPainter& painter, State state) const
{
    // Cells lie 12 pixels apart, eight to a row, with 11 by 11 pixels used. Task type 10 is column
    // 2, row 1, so its cell starts at (25, 13); the disabled one lies four rows lower, at (25,
    // 61).
    QRect cell(12 * (m_taskType % 8) + 1, 12 * (m_taskType / 8) + 1, 11, 11);
    if (state == kDisabled)
        cell.translate(0, 48);
    DrawCentred(painter, m_sheet, cell, state);
}

Win32SEPButton::Win32SEPButton(const QString& caption, int id, QWidget* parent) : Win32ToolButton(caption, id, parent)
{
    m_sheet = LoadKeyed("2406");
}

void Win32SEPButton::DrawContent(QPainter& painter, State state) const
{
    // Both corners belong to the rectangle, so the icon is 12 pixels wide and 9 high.
    const QRect icon(QPoint(2, 37), QPoint(13, 45));
    if (state != kDisabled || m_sheet.isNull()) {
        DrawCentred(painter, m_sheet, icon, state);
        return;
    }
    // The sheet has no disabled icon: the icon in greys.
    QImage grey = m_sheet.copy(icon);
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x) {
            const QRgb pixel = grey.pixel(x, y);
            // Halfway from the pixel's grey to white: black gives 127 and white stays 255. The
            // alpha is carried over, so transparent pixels stay transparent.
            const int level = (qGray(pixel) + 255) / 2;
            grey.setPixel(x, y, qRgba(level, level, level, qAlpha(pixel)));
        }
    DrawCentred(painter, grey, grey.rect(), state);
}
