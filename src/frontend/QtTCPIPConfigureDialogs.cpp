/*
 * Runs the client and server configuration dialogs modally over the main window, passing the
 * current values in and reading the entered ones back.
 */
#include "frontend/QtTCPIPConfigureDialogs.h"

#include "frontend/Win32PlatformServices.h"
#include "frontend/Win32TCPIPClientConfigureDialog.h"
#include "frontend/Win32TCPIPServerConfigureDialog.h"

bool QtTCPIPConfigureDialogs::RunClientDialog(std::string& host, std::int32_t& port)
{
    Win32TCPIPClientConfigureDialog dialog(host, port, Win32PlatformServices::GetMainWindow());
    // Unless the dialog is accepted, host and port keep the caller's values and the result is
    // false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    host = dialog.GetHost();
    port = dialog.GetPort();
    return true;
}

bool QtTCPIPConfigureDialogs::RunServerDialog(std::int32_t& port)
{
    Win32TCPIPServerConfigureDialog dialog(port, Win32PlatformServices::GetMainWindow());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    port = dialog.GetPort();
    return true;
}
