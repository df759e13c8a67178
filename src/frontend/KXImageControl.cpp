/*
 * Shows a pixmap in a label, stretched to fill it without keeping its proportions; a null pixmap,
 * like a missing widget, counts as no image.
 */
#include "frontend/KXImageControl.h"

KXImageControl::KXImageControl(KXDialog& dialog, std::int32_t id, QLabel* label) : KXWidgetControl(dialog, id, label)
{
    label->setScaledContents(true);
    label->setAlignment(Qt::AlignCenter);
}

void KXImageControl::SetImage(const QPixmap& image)
{
    if (QLabel* label = GetWidget())
        label->setPixmap(image);
}

void KXImageControl::ClearImage()
{
    if (QLabel* label = GetWidget())
        label->setPixmap(QPixmap());
}

bool KXImageControl::HasImage() const
{
    return GetWidget() != nullptr && !GetWidget()->pixmap().isNull();
}
