#pragma once

#include <cstdint>
#include <memory>
#include <string>

// How the TCP/IP transport asks the player for its settings: the user
// interface installs the two configuration dialogs ("Configure TCP/IP Client",
// "Configure TCP/IP Server"), which keep their past entries in the profile
// section "TCP/IP". Without an installed one the transport cannot be configured.
class Win32TCPIPConfigureDialogs
{
public:
    static constexpr const char* kDefaultHost = "localhost";
    static constexpr std::int32_t kDefaultPort = 1944;
    static constexpr const char* kProfileSection = "TCP/IP";
    static constexpr const char* kRemoteAddressKey = "RemoteAddress";
    static constexpr const char* kRemotePortKey = "RemotePort";
    static constexpr const char* kListenPortKey = "ListenPort";

    virtual ~Win32TCPIPConfigureDialogs();

    // Shows the client dialog with the values given; on OK stores the
    // chosen ones in them and answers true.
    virtual bool RunClientDialog(std::string& host, std::int32_t& port) = 0;
    // The same for the server dialog's port.
    virtual bool RunServerDialog(std::int32_t& port) = 0;

    static Win32TCPIPConfigureDialogs* Get();
    // Null removes the installed dialogs.
    static void Install(std::unique_ptr<Win32TCPIPConfigureDialogs> dialogs);
};
