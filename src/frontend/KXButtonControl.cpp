/*
 * Forwards a Qt button's clicks to the dialog; the button is the connection's context, so the
 * connection ends with it.
 */
#include "frontend/KXButtonControl.h"

#include "net/KXDialog.h"
#include "net/KXNotification.h"

KXButtonControl::KXButtonControl(KXDialog& dialog, std::int32_t id, QPushButton* button)
    : KXWidgetControl(dialog, id, button)
{
    QObject::connect(button, &QPushButton::clicked, button,
                     [this] { Dialog().ReceiveNotification(KXNotification::kButtonPressed, this); });
}
