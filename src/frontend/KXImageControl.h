#pragma once

#include "frontend/KXWidgetControl.h"

#include <QLabel>
#include <QPixmap>

// A picture in a dialog, scaled to the control's size.
class KXImageControl final : public KXWidgetControl<KXControl, QLabel>
{
public:
    KXImageControl(KXDialog& dialog, std::int32_t id, QLabel* label);

    void SetImage(const QPixmap& image);
    void ClearImage();
    bool HasImage() const;
};
