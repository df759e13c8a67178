/*
 * Turns a network error number into the text an exception carries. The default constructor takes
 * the platform's last socket error, translates it to Windows numbering and passes it to the
 * constructor that takes a code. That one finds the code in a table and builds the whole text at
 * once, so what() only hands it out. Translation and table must agree: each number the translation
 * returns has a row, except -1, which stands for an unknown error.
 */
#include "net/Win32NetException.h"

#include "platform/PlatformSocket.h"

#include <cerrno>

namespace
{
// One known error in Windows numbering.
struct Win32NetErrorText
{
    std::int32_t code;
    const char* text;
    // True adds the closing notice to the text, for errors that correct code should not meet.
    bool unexpected;
};

// Searched from the front and the first match wins, so a second row for a code would never be
// used. No row may take -1. Rows such as 995 or 10093 are reached only through the constructor
// that takes a code, since the translation does not return them.
constexpr Win32NetErrorText kWin32NetErrorTexts[] = {
    {6, "Specified event object handle is invalid.", true},
    {8, "Insufficient memory available.", false},
    {87, "One or more parameters are invalid.", true},
    {995, "Overlapped operation aborted.", true},
    {996, "Overlapped I/O event object not in signaled state.", true},
    {997, "Overlapped operations will complete later.", true},
    {10004, "Interrupted function call.", true},
    {10013, "Permission denied.", true},
    {10014, "Bad address.", true},
    {10022, "Invalid argument.", false},
    {10024, "Too many open files.", true},
    {10035, "Resource temporarily unavailable.", true},
    {10036, "Operation now in progress.", true},
    {10037, "Operation already in progress.", true},
    {10038, "Socket operation on non-socket.", true},
    {10039, "Destination address required.", true},
    {10040, "Message too long.", true},
    {10041, "Protocol wrong type for socket.", true},
    {10042, "Bad protocol option.", true},
    {10043, "Protocol not supported.", true},
    {10044, "Socket type not supported.", true},
    {10045, "Operation not supported.", true},
    {10046, "Protocol family not supported.", true},
    {10047, "Address family not supported by protocol family.", true},
    {10048, "Address already in use.", false},
    {10049, "Cannot assign requested address.", false},
    {10050, "Network is down.", false},
    {10051, "Network is unreachable.", false},
    {10052, "Network dropped connection on reset.", true},
    {10053, "Software caused connection abort.", true},
    {10054, "Connection reset by peer.", false},
    {10055, "No buffer space available.", true},
    {10056, "Socket is already connected.", true},
    {10057, "Socket is not connected.", true},
    {10058, "Cannot send after socket shutdown.", true},
    {10060, "Connection timed out.", false},
    {10061, "Connection refused.", false},
    {10064, "Host is down.", false},
    {10065, "No route to host.", false},
    {10067, "Too many processes.", true},
    {10091, "Network subsystem is unavailable.", false},
    {10092, "WINSOCK.DLL version out of range.", false},
    {10093, "Successful WSAStartup not yet performed.", true},
    {10101, "Graceful shutdown in progress.", true},
    {10104, "Invalid procedure table from service provider.", true},
    {10105, "Invalid service provider version number.", true},
    {10106, "Unable to initialize a service provider.", true},
    {10107, "System call failure.", true},
    {11001, "Host not found.", false},
    {11002, "Non-authoritative host not found.", true},
    {11003, "This is a non-recoverable error.", false},
    {11004, "Valid name, no data record of requested type.", true},
};
} // namespace

// The error is read at the moment of construction, so make the exception straight after the failed
// call, before another call can replace the error.
Win32NetException::Win32NetException() : Win32NetException(TranslatePlatformError(PlatformSocket::GetLastError()))
{
}

// Expects a Windows number, not an errno value. For example, 10061 gives "TCP/IP Error: Connection
// refused." and nothing more, while 10013 gives "TCP/IP Error: Permission denied." followed by the
// notice.
Win32NetException::Win32NetException(std::int32_t errorCode) : m_errorCode(errorCode), m_text("TCP/IP Error: ")
{
    bool found = false;
    for (const Win32NetErrorText& entry : kWin32NetErrorTexts) {
        if (entry.code == errorCode) {
            m_text += entry.text;
            m_unexpected = entry.unexpected;
            found = true;
            break;
        }
    }
    // An unmatched code leaves m_unexpected as it was initialized, since only a matching row sets
    // it.
    if (!found)
        m_text += "Unknown network error";
    if (m_unexpected)
        m_text += "\n\nThis error should never occur, please report to Veltrane Studio!";
}

const char* Win32NetException::what() const noexcept
{
    // The pointer belongs to m_text and is good only while this exception object lives.
    return m_text.c_str();
}

// Maps the platform's error to the number the table uses: ECONNREFUSED becomes 10061, for
// instance. Case values must all differ to compile, so an errno name that is an alias on some
// platform, as EWOULDBLOCK is of EAGAIN on Linux, cannot be added beside its twin.
std::int32_t Win32NetException::TranslatePlatformError(int error)
{
    switch (error) {
    // Name lookup failures have codes of their own, apart from errno, and share this switch, so
    // they must not equal an errno value listed below.
    case PlatformSocket::kErrorHostNotFound:
        return 11001;
    case PlatformSocket::kErrorTryAgain:
        return 11002;
    case PlatformSocket::kErrorNoRecovery:
        return 11003;
    case PlatformSocket::kErrorNoData:
        return 11004;
    // Windows reports lack of memory with a general system code, so this one lies outside the
    // 10000 range.
    case ENOMEM:
        return 8;
    case EINTR:
        return 10004;
    // Windows has one number for both refusals, so the difference between them is lost here.
    case EACCES:
    case EPERM:
        return 10013;
    case EFAULT:
        return 10014;
    case EINVAL:
        return 10022;
    // The process's own limit on open files and the whole system's limit share one number.
    case EMFILE:
    case ENFILE:
        return 10024;
    case EAGAIN:
        return 10035;
    case EINPROGRESS:
        return 10036;
    case EALREADY:
        return 10037;
    // A descriptor that is not open at all is reported like one that is open but no socket.
    case ENOTSOCK:
    case EBADF:
        return 10038;
    case EDESTADDRREQ:
        return 10039;
    case EMSGSIZE:
        return 10040;
    case EPROTOTYPE:
        return 10041;
    case ENOPROTOOPT:
        return 10042;
    case EPROTONOSUPPORT:
        return 10043;
    case ESOCKTNOSUPPORT:
        return 10044;
    case EOPNOTSUPP:
        return 10045;
    case EPFNOSUPPORT:
        return 10046;
    case EAFNOSUPPORT:
        return 10047;
    case EADDRINUSE:
        return 10048;
    case EADDRNOTAVAIL:
        return 10049;
    case ENETDOWN:
        return 10050;
    case ENETUNREACH:
        return 10051;
    case ENETRESET:
        return 10052;
    case ECONNABORTED:
        return 10053;
    case ECONNRESET:
        return 10054;
    case ENOBUFS:
        return 10055;
    case EISCONN:
        return 10056;
    case ENOTCONN:
        return 10057;
    // Writing to a connection whose sending side is finished may give either error, so both become
    // 10058.
    case EPIPE:
    case ESHUTDOWN:
        return 10058;
    case ETIMEDOUT:
        return 10060;
    case ECONNREFUSED:
        return 10061;
    case EHOSTDOWN:
        return 10064;
    case EHOSTUNREACH:
        return 10065;
    default:
        // Not a socket error: its text is the unknown one.
        return -1;
    }
}
