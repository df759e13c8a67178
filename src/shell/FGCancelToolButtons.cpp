/*
 * Draws a cancel button from the shared frame and tool sheet, with its text in a small font beside
 * the picture. The enabled state sets the colours of both, and pressing moves both by two pixels.
 * A click does not take the keyboard focus.
 */
#include "shell/FGCancelToolButtons.h"

#include "shell/FGToolButtonFrame.h"
#include "shell/FGToolPictures.h"

#include <QPainter>

FGCancelToolButtons::FGCancelToolButtons(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("control1426"));
    setText(QStringLiteral("Cancel"));
}

void FGCancelToolButtons::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGToolButtonFrame::Draw(painter, rect(), isDown());
    QRect area = rect();
    const bool enabled = isEnabled();
    const QColor icon = enabled ? QColor(96, 0, 0) : FGToolPictures::kDisabled;
    const QColor words = enabled ? FGToolPictures::kNormal : FGToolPictures::kDisabled;
    if (enabled && isDown())
        area.adjust(2, 2, 2, 2);
    area.adjust(2, 2, 0, -1);
    const QImage& sheet = FGToolPictures::GetToolSheet();
    if (!sheet.isNull())
        FGToolPictures::DrawStencil(painter, sheet, QRect(1, 1, 18, 16), area.topLeft(), icon);
    // A copy of the painter's font is changed, so the widget's own font stays as it is. The size
    // is in pixels and so does not grow with the screen's font resolution.
    QFont small = painter.font();
    small.setPixelSize(10);
    painter.setFont(small);
    painter.setPen(words);
    // The text begins after the 18 pixel wide picture, or near the left edge when there is no
    // sheet to draw from.
    const int left = sheet.isNull() ? area.left() + 2 : area.left() + 18;
    painter.drawText(QRect(left, area.top() + 2, area.right() - left, area.height() - 2),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
