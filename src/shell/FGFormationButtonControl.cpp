/*
 * Draws a checkable formation button with a picture cut from one shared sheet. The constructor
 * turns the formation type into a picture index once, and paintEvent uses it to find the cell; a
 * type without a picture shows only the bevelled frame.
 */
#include "shell/FGFormationButtonControl.h"

#include "shell/FGControlArt.h"

#include <QPainter>

#include <array>

namespace
{
// The formation type is the index here, so the order must not change: type 2 is "Line".
constexpr std::array<const char*, 13> kFormationButtonNames = {
    "Mob",     "Road Column",   "Line",          "Successive Lines", "Square",      "Arrowhead", "Left Echelon",
    "Right Echelon", "Vee", "All Round Defense", "In-Situ",          "Unspecified", "None"};
// The formation types in the order of their pictures on the sheet.
constexpr std::array<std::int32_t, 10> kFormationPictureOrder = {2, 1, 7, 6, 8, 5, 9, 10, 3, 11};

// The sheet with its magenta made see-through, made once.
const QImage& FormationButtonSheet()
{
    // Loaded and converted on first use, then shared by all the buttons.
    static const QImage sheet = [] {
        QImage image = FGControlArt::Get("Graphics/UI/Form.bmp").convertToFormat(QImage::Format_ARGB32);
        // The mask leaves alpha out of the comparison. The ARGB format is needed so that a pixel
        // of 0 is fully transparent.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((image.pixel(x, y) & 0xFFFFFF) == 0xFF00FF)
                    image.setPixel(x, y, 0);
        return image;
    }();
    return sheet;
}
} // namespace

FGFormationButtonControl::FGFormationButtonControl(QWidget* parent, std::int32_t formationType)
    : QAbstractButton(parent), m_formationType(formationType), m_pictureIndex(GetPictureIndex(formationType))
{
    setCheckable(true);
    setFixedSize(19, 19);
    // Clicking a button leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QString::fromStdString(GetFormationName(formationType)));
}

std::int32_t FGFormationButtonControl::GetPictureIndex(std::int32_t formationType)
{
    // Type 7 stands third in the list and gives 2. Types 0, 4 and 12 have names but no picture and
    // give -1.
    for (std::size_t k = 0; k < kFormationPictureOrder.size(); ++k)
        if (kFormationPictureOrder[k] == formationType)
            return static_cast<std::int32_t>(k);
    return -1;
}

std::string FGFormationButtonControl::GetFormationName(std::int32_t formationType)
{
    // The sign is checked before the cast, which would turn a negative type into a huge index.
    return formationType >= 0 && static_cast<std::size_t>(formationType) < kFormationButtonNames.size()
               ? kFormationButtonNames[static_cast<std::size_t>(formationType)]
               : "";
}

void FGFormationButtonControl::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const bool pressed = isChecked() || isDown();
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(rect(), pressed ? QColor(170, 164, 150) : palette().button().color());
    // Swapping the light and dark edges makes the button look sunken while it is checked or held
    // down.
    p.setPen(pressed ? QColor(80, 80, 80) : QColor(255, 255, 255));
    p.drawLine(frame.topLeft(), frame.topRight());
    p.drawLine(frame.topLeft(), frame.bottomLeft());
    p.setPen(pressed ? QColor(255, 255, 255) : QColor(80, 80, 80));
    p.drawLine(frame.bottomLeft(), frame.bottomRight());
    p.drawLine(frame.topRight(), frame.bottomRight());
    const QImage& sheet = FormationButtonSheet();
    if (m_pictureIndex >= 0 && !sheet.isNull()) {
        const QPoint at = QPoint(1, 1) + (pressed ? QPoint(2, 2) : QPoint(0, 0));
        // Cells lie 16 pixels apart and the picture starts one pixel in, so index 2 is cut from x
        // 33 to 46.
        QImage picture = sheet.copy(16 * m_pictureIndex + 1, 1, 14, 14);
        if (!isEnabled())
            picture = picture.convertToFormat(QImage::Format_Grayscale8).convertToFormat(QImage::Format_ARGB32);
        p.drawImage(at, picture);
    }
}
