#pragma once

#include "net/Win32TCPIPConfigureDialogs.h"

// The TCP/IP transport's configuration dialogs on Qt, over the main window.
class QtTCPIPConfigureDialogs final : public Win32TCPIPConfigureDialogs
{
public:
    bool RunClientDialog(std::string& host, std::int32_t& port) override;
    bool RunServerDialog(std::int32_t& port) override;
};
