#pragma once

#include "shell/PlayerConfigDialog.h"

// The host's name for a two-player game, with the port it listens on.
class MultiplayerHostConfigDialog final : public PlayerConfigDialog
{
public:
    static constexpr std::int32_t kResourceID = 1986;

    MultiplayerHostConfigDialog(std::int32_t port, QWidget* parent);
};
