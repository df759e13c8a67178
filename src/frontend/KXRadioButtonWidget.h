#pragma once

#include "frontend/KXWidgetControl.h"
#include "net/KXRadioButtonControl.h"

#include <QRadioButton>

// A radio button; the buttons of one dialog exclude each other within their
// parent widget. Being selected by the player reports 1301 to its dialog.
class KXRadioButtonWidget final : public KXWidgetControl<KXRadioButtonControl, QRadioButton>
{
public:
    KXRadioButtonWidget(KXDialog& dialog, std::int32_t id, QRadioButton* button);

    void Select() override;
    bool IsSelected() const override;
};
