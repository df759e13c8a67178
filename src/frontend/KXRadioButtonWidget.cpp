/*
 * Puts a QRadioButton behind the radio button interface and reports the player's clicks to the
 * dialog.
 */
#include "frontend/KXRadioButtonWidget.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

KXRadioButtonWidget::KXRadioButtonWidget(KXDialog& dialog, std::int32_t id, QRadioButton* button)
    : KXWidgetControl(dialog, id, button)
{
    // Only the player's choice reports; Select from the program does not.
    QObject::connect(button, &QRadioButton::clicked, button, [this](bool checked) {
        // A click on the button already chosen arrives as checked again, so a report does not
        // prove that the choice changed.
        if (checked)
            Dialog().ReceiveNotification(KXNotification::kRadioButtonSelected, this);
    });
}

void KXRadioButtonWidget::Select()
{
    if (QRadioButton* button = GetWidget())
        button->setChecked(true);
}

bool KXRadioButtonWidget::IsSelected() const
{
    return GetWidget() != nullptr && GetWidget()->isChecked();
}
