/*
 * Sets up the shared player dialog for hosting, with its own caption.
 */
#include "shell/MultiplayerHostConfigDialog.h"

MultiplayerHostConfigDialog::MultiplayerHostConfigDialog(std::int32_t port, QWidget* parent)
    : PlayerConfigDialog(kResourceID, port, parent)
{
    SetCaption("Host a Game");
}
