/*
 * Holds the process's one set of configuration dialogs in a function-local static, built on first
 * use, so Get and Install do not depend on the order in which globals are built.
 */
#include "net/Win32TCPIPConfigureDialogs.h"

namespace
{
std::unique_ptr<Win32TCPIPConfigureDialogs>& Win32TCPIPConfigureDialogsInstalled()
{
    static std::unique_ptr<Win32TCPIPConfigureDialogs> installed;
    return installed;
}
} // namespace

Win32TCPIPConfigureDialogs::~Win32TCPIPConfigureDialogs() = default;

Win32TCPIPConfigureDialogs* Win32TCPIPConfigureDialogs::Get()
{
    return Win32TCPIPConfigureDialogsInstalled().get();
}

void Win32TCPIPConfigureDialogs::Install(std::unique_ptr<Win32TCPIPConfigureDialogs> dialogs)
{
    // Destroys the dialogs held before, so pointers taken earlier from Get end here.
    Win32TCPIPConfigureDialogsInstalled() = std::move(dialogs);
}
