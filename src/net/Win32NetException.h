#pragma once

#include "net/NetException.h"

#include <cstdint>
#include <string>

// A failed socket call: the Windows Sockets error code it stands for and the
// text the player is shown ("TCP/IP Error: " and the error's text; errors that
// should never happen ask to be reported).
class Win32NetException : public NetException
{
public:
    // The calling thread's last socket error (PlatformSocket::GetLastError).
    Win32NetException();
    // A Windows Sockets error code.
    explicit Win32NetException(std::int32_t errorCode);

    const char* what() const noexcept override;
    std::int32_t GetErrorCode() const noexcept { return m_errorCode; }
    bool IsUnexpected() const noexcept { return m_unexpected; }

    // The Windows Sockets code of an error of the platform's sockets (errno, or
    // one of PlatformSocket's name-lookup codes).
    static std::int32_t TranslatePlatformError(int error);

private:
    std::int32_t m_errorCode;
    std::string m_text;
    bool m_unexpected = true;
};
