/*
 * Draws the main menu's background and buttons from pictures, or in plain colours where a picture
 * cannot be used. Both pictures sit in one static holder, which the drawing methods and the Has
 * queries fill through LoadPicture. Releasing resets the holder, so references into it must not be
 * kept across that call.
 */
#include "frontend/KXGraphics.h"

#include "foundation/FPContentFolders.h"

#include <QImage>
#include <QPainter>
#include <QRect>

#include <optional>

namespace
{
// User-interface thread only, like every drawing.
struct KXGraphicsPictures
{
    std::optional<QImage> mainMenu;
    std::optional<QImage> buttons;
};

KXGraphicsPictures& Pictures()
{
    static KXGraphicsPictures pictures;
    return pictures;
}

const QImage& LoadPicture(std::optional<QImage>& slot, const char* name)
{
    if (!slot) {
        const std::filesystem::path path =
            FPContentFolders::GetContentRoot() / KXGraphics::kArtFolder / name;
        // The slot is filled before loading, so a failed load leaves a null image and is not tried
        // again at each paint; a file added later is seen only after ReleaseGUIGraphics.
        slot.emplace();
        // A damaged file reads as a null image, like a missing one.
        slot->load(QString::fromStdString(path.string()));
    }
    return *slot;
}
} // namespace

void KXGraphics::DrawMainMenu(QPainter& painter, const QRect& rect)
{
    const QImage& picture = LoadPicture(Pictures().mainMenu, kMainMenuFile);
    if (picture.isNull()) {
        painter.fillRect(rect, QColor(40, 46, 32));
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect, picture);
    painter.restore();
}

void KXGraphics::DrawButtons(QPainter& painter, const QRect& screen, const QRect& image, const std::string& text,
                             bool highlighted)
{
    const QImage& sheet = LoadPicture(Pictures().buttons, kButtonsFile);
    // The sheet must hold the whole source rectangle: one of 158 x 35 at (160, 216) needs a sheet
    // at least 318 wide and 251 high, else the plain button is drawn.
    if (!sheet.isNull() && sheet.rect().contains(image)) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(screen, sheet, image);
        painter.restore();
        return;
    }
    painter.save();
    painter.setPen(highlighted ? QColor(255, 236, 170) : QColor(150, 140, 100));
    painter.setBrush(highlighted ? QColor(200, 150, 50) : QColor(56, 62, 44));
    // The outline of a one pixel pen reaches one pixel past the rectangle at the right and bottom,
    // hence the - 1.
    painter.drawRect(screen.adjusted(0, 0, -1, -1));
    painter.setPen(highlighted ? QColor(20, 16, 8) : QColor(232, 222, 190));
    painter.drawText(screen, Qt::AlignCenter, QString::fromStdString(text));
    painter.restore();
}

void KXGraphics::ReleaseGUIGraphics()
{
    Pictures() = KXGraphicsPictures{};
}

bool KXGraphics::HasMainMenuPicture()
{
    return !LoadPicture(Pictures().mainMenu, kMainMenuFile).isNull();
}

bool KXGraphics::HasButtonsPicture()
{
    return !LoadPicture(Pictures().buttons, kButtonsFile).isNull();
}
