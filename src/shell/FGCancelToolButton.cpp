/*
 * Paints the button by hand in layers: the frame, the cancel picture as a stencil from the shared
 * tool sheet, then the text beside it. The enabled state picks both colours, and the pressed state
 * shifts the content. It takes no keyboard focus, so a click leaves the focus where it was.
 */
#include "shell/FGCancelToolButton.h"

#include "shell/FGToolButtonFrame.h"
#include "shell/FGToolPictures.h"

#include <QPainter>

FGCancelToolButton::FGCancelToolButton(QWidget* parent) : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setObjectName(QStringLiteral("control1426"));
    setText(QStringLiteral("Cancel"));
    setToolTip(GetToolTipText());
}

void FGCancelToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    FGToolButtonFrame::Draw(painter, rect(), isDown());
    QRect area = rect();
    const bool enabled = isEnabled();
    const QColor picture = enabled ? QColor(96, 0, 0) : FGToolPictures::kDisabled;
    const QColor words = enabled ? FGToolPictures::kNormal : FGToolPictures::kDisabled;
    // Picture and text are both placed from this rectangle, so moving it by two pixels shifts them
    // together while the frame stays put.
    if (enabled && isDown())
        area.adjust(2, 2, 2, 2);
    area.adjust(2, 2, 0, -1);
    const QImage& sheet = FGToolPictures::GetToolSheet();
    const QRect cancel(1, 1, 17, 16);
    // Without a sheet the text starts two pixels in; with one it starts after the 17 pixel wide
    // picture.
    int textLeft = area.left() + 2;
    if (!sheet.isNull()) {
        FGToolPictures::DrawStencil(painter, sheet, cancel, area.topLeft(), picture);
        textLeft = area.left() + cancel.width();
    }
    painter.setPen(words);
    painter.drawText(QRect(textLeft, area.top() + 2, area.right() - textLeft, area.height() - 2),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
