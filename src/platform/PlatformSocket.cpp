/*
 * Owns one non-blocking TCP socket, used either to listen and accept or to connect and exchange
 * bytes. Listen and Connect first close what the object held, then try the resolved addresses in
 * turn and keep the first descriptor that works. Failing calls leave an error number in a slot
 * belonging to the calling thread, which GetLastError reads and DescribeError turns into text.
 * Since sockets never block, Send and Receive may fail merely because nothing can move yet;
 * WaitWritable then waits for room to send.
 */
#include "platform/PlatformSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

// One slot per thread, so threads do not overwrite each other's errors. Success does not clear it,
// so read it only after a failure.
thread_local int platformSocketLastError = 0;

int PlatformSocketResolverError(int code)
{
    switch (code) {
    case EAI_NONAME:
        return PlatformSocket::kErrorHostNotFound;
    case EAI_AGAIN:
        return PlatformSocket::kErrorTryAgain;
    case EAI_NODATA:
        return PlatformSocket::kErrorNoData;
    case EAI_MEMORY:
        return ENOMEM;
    case EAI_SYSTEM:
        // The resolver left the real cause in errno, so this must run before another call changes
        // it.
        return errno;
    default:
        return PlatformSocket::kErrorNoRecovery;
    }
}

// A failed call: remembers errno and answers false.
bool PlatformSocketFail()
{
    platformSocketLastError = errno;
    return false;
}

// Frees the resolver's list on each way out of the function that holds it; the list stays null
// after a failed lookup.
struct PlatformSocketAddresses {
    addrinfo* list = nullptr;
    ~PlatformSocketAddresses()
    {
        if (list != nullptr) {
            ::freeaddrinfo(list);
        }
    }
};

bool PlatformSocketResolve(const char* host, uint16_t port, int flags, PlatformSocketAddresses& addresses)
{
    addrinfo hints{};
    // Asks for IPv4 and IPv6 addresses alike; fixing the stream type below avoids a repeated entry
    // for each socket type.
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = flags | AI_NUMERICSERV;
    const std::string service = std::to_string(port);
    const int result = ::getaddrinfo(host, service.c_str(), &hints, &addresses.list);
    if (result != 0) {
        platformSocketLastError = PlatformSocketResolverError(result);
        return false;
    }
    return true;
}

int PlatformSocketOpen(int family)
{
    // Both flags are set as the socket is created, leaving no moment in which a program started by
    // another thread could inherit it.
    return ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

// Waits for the events on the descriptor; 0 when the time ran out.
int PlatformSocketPollOne(int descriptor, short events, uint32_t timeoutMilliseconds)
{
    pollfd entry{descriptor, events, 0};
    // The deadline is fixed once, so signals cannot stretch the wait: a 1000 ms wait interrupted
    // after 300 ms polls again for about 700.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // A deadline already past becomes 0, which polls once and returns; a negative timeout
        // would wait for ever.
        const int result = ::poll(&entry, 1, static_cast<int>(std::max<int64_t>(0, left.count())));
        if (result < 0 && errno == EINTR) {
            continue;
        }
        return result;
    }
}

} // namespace

PlatformSocket::~PlatformSocket()
{
    Close();
}

PlatformSocket::PlatformSocket(PlatformSocket&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1))
{
}

PlatformSocket& PlatformSocket::operator=(PlatformSocket&& other) noexcept
{
    if (this != &other) {
        Close();
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

bool PlatformSocket::Listen(const std::string& address, uint16_t port, int backlog)
{
    Close();
    const int on = 1;
    if (address.empty()) {
        // Every address: one IPv6 socket that takes IPv4 peers too, or an IPv4
        // one on a machine without IPv6.
        int descriptor = PlatformSocketOpen(AF_INET6);
        // IPv4 is the fallback only when no IPv6 socket can be created; a bind or listen failure,
        // such as a port in use, is reported instead.
        if (descriptor >= 0) {
            // Set explicitly because the system's default may be IPv6 only, and it has to be done
            // before bind.
            const int off = 0;
            ::setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
            ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
            sockaddr_in6 any{};
            any.sin6_family = AF_INET6;
            any.sin6_addr = in6addr_any;
            any.sin6_port = htons(port);
            if (::bind(descriptor, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
                ::listen(descriptor, backlog) != 0) {
                // Saved before close, which may change errno.
                platformSocketLastError = errno;
                ::close(descriptor);
                return false;
            }
            descriptor_ = descriptor;
            return true;
        }
        descriptor = PlatformSocketOpen(AF_INET);
        if (descriptor < 0) {
            return PlatformSocketFail();
        }
        ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in any{};
        any.sin_family = AF_INET;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        any.sin_port = htons(port);
        if (::bind(descriptor, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
            ::listen(descriptor, backlog) != 0) {
            platformSocketLastError = errno;
            ::close(descriptor);
            return false;
        }
        descriptor_ = descriptor;
        return true;
    }

    PlatformSocketAddresses addresses;
    if (!PlatformSocketResolve(address.c_str(), port, AI_PASSIVE, addresses)) {
        return false;
    }
    // The first address that both binds and listens wins. If none does, the slot keeps the error
    // of the last one tried.
    for (addrinfo* entry = addresses.list; entry != nullptr; entry = entry->ai_next) {
        const int descriptor = PlatformSocketOpen(entry->ai_family);
        if (descriptor < 0) {
            platformSocketLastError = errno;
            continue;
        }
        ::setsockopt(descriptor, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (::bind(descriptor, entry->ai_addr, entry->ai_addrlen) == 0 && ::listen(descriptor, backlog) == 0) {
            descriptor_ = descriptor;
            return true;
        }
        platformSocketLastError = errno;
        ::close(descriptor);
    }
    return false;
}

// Useful after listening on port 0, where the system picks a free port that only getsockname
// reveals. The result is in host byte order, and 0 stands for no answer.
uint16_t PlatformSocket::GetLocalPort() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (descriptor_ < 0 || ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return 0;
    }
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    }
    return 0;
}

bool PlatformSocket::Accept(PlatformSocket& accepted)
{
    for (;;) {
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the
        // flags are given again. With no connection waiting the call fails with EAGAIN, and Accept
        // returns false.
        const int descriptor = ::accept4(descriptor_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (descriptor >= 0) {
            // The move assignment closes whatever socket accepted held before.
            accepted = PlatformSocket(descriptor);
            return true;
        }
        if (errno != EINTR) {
            return PlatformSocketFail();
        }
    }
}

// The timeout applies to each address separately, after the name lookup: with 5000 ms and two
// silent addresses, the attempts can take about 10 seconds.
bool PlatformSocket::Connect(const std::string& host, uint16_t port, uint32_t timeoutMilliseconds)
{
    Close();
    PlatformSocketAddresses addresses;
    if (!PlatformSocketResolve(host.c_str(), port, 0, addresses)) {
        return false;
    }
    for (addrinfo* entry = addresses.list; entry != nullptr; entry = entry->ai_next) {
        const int descriptor = PlatformSocketOpen(entry->ai_family);
        if (descriptor < 0) {
            platformSocketLastError = errno;
            continue;
        }
        int error = 0;
        if (::connect(descriptor, entry->ai_addr, entry->ai_addrlen) != 0) {
            error = errno;
            // A non-blocking connect normally reports EINPROGRESS. After EINTR the attempt also
            // goes on in the background, so both cases wait for its outcome instead of calling
            // connect again.
            if (error == EINPROGRESS || error == EINTR) {
                const int ready = PlatformSocketPollOne(descriptor, POLLOUT, timeoutMilliseconds);
                if (ready == 0) {
                    error = ETIMEDOUT;
                } else if (ready < 0) {
                    error = errno;
                } else {
                    // Becoming writable only says that the attempt has ended. SO_ERROR says how: 0
                    // for connected, otherwise the cause, such as ECONNREFUSED, which lands in
                    // error.
                    socklen_t length = sizeof error;
                    if (::getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                        error = errno;
                    }
                }
            }
        }
        if (error == 0) {
            // The socket stays non-blocking after the connection is made.
            descriptor_ = descriptor;
            return true;
        }
        platformSocketLastError = error;
        ::close(descriptor);
    }
    return false;
}

int64_t PlatformSocket::Send(const void* bytes, std::size_t length)
{
    for (;;) {
        // MSG_NOSIGNAL turns a write to a closed connection into an EPIPE error instead of a
        // SIGPIPE that would by default end the process. Fewer bytes than length may be taken, and
        // the caller sends the rest.
        const ssize_t sent = ::send(descriptor_, bytes, length, MSG_NOSIGNAL);
        if (sent >= 0) {
            return sent;
        }
        if (errno != EINTR) {
            platformSocketLastError = errno;
            return -1;
        }
    }
}

int64_t PlatformSocket::Receive(void* bytes, std::size_t length)
{
    for (;;) {
        // For a non-zero length, 0 means the peer has finished sending, while no data yet is -1
        // with EAGAIN.
        const ssize_t received = ::recv(descriptor_, bytes, length, 0);
        if (received >= 0) {
            return received;
        }
        if (errno != EINTR) {
            platformSocketLastError = errno;
            return -1;
        }
    }
}

bool PlatformSocket::WaitWritable(uint32_t timeoutMilliseconds) const
{
    // An error or hang-up on the socket also ends the poll, so true does not promise that the next
    // Send succeeds.
    const int ready = PlatformSocketPollOne(descriptor_, POLLOUT, timeoutMilliseconds);
    if (ready == 0) {
        platformSocketLastError = ETIMEDOUT;
        return false;
    }
    if (ready < 0) {
        return PlatformSocketFail();
    }
    return true;
}

bool PlatformSocket::SetKeepAlive(int idleSeconds, int intervalSeconds, int probeCount)
{
    const int on = 1;
    // In milliseconds, the time keep-alive takes to give up on a silent peer: 60 s idle with 3
    // probes 10 s apart gives (60 + 10 * 3) * 1000 = 90000. Keep-alive probes cover an idle
    // connection; this limit covers sent data that stays unacknowledged.
    const int userTimeout = (idleSeconds + intervalSeconds * probeCount) * 1000;
    // Stops at the first option refused; those set before it stay in force.
    if (::setsockopt(descriptor_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) != 0 ||
        ::setsockopt(descriptor_, IPPROTO_TCP, TCP_KEEPIDLE, &idleSeconds, sizeof idleSeconds) != 0 ||
        ::setsockopt(descriptor_, IPPROTO_TCP, TCP_KEEPINTVL, &intervalSeconds, sizeof intervalSeconds) != 0 ||
        ::setsockopt(descriptor_, IPPROTO_TCP, TCP_KEEPCNT, &probeCount, sizeof probeCount) != 0 ||
        ::setsockopt(descriptor_, IPPROTO_TCP, TCP_USER_TIMEOUT, &userTimeout, sizeof userTimeout) != 0) {
        return PlatformSocketFail();
    }
    return true;
}

bool PlatformSocket::SetNoDelay()
{
    const int on = 1;
    // Turns off Nagle's algorithm, so small writes go out without waiting for earlier data to be
    // acknowledged.
    if (::setsockopt(descriptor_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) {
        return PlatformSocketFail();
    }
    return true;
}

void PlatformSocket::Shutdown()
{
    // Ends the traffic both ways but keeps the descriptor, so its number cannot be reused for
    // another file until Close.
    if (descriptor_ >= 0) {
        ::shutdown(descriptor_, SHUT_RDWR);
    }
}

void PlatformSocket::Close()
{
    if (descriptor_ >= 0) {
        ::close(std::exchange(descriptor_, -1));
    }
}

std::string PlatformSocket::GetPeerName() const
{
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (descriptor_ < 0 || ::getpeername(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    // Sized for the longest IPv6 text, which leaves room for IPv4 too.
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
        const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
        ::inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
        return std::string(text) + ":" + std::to_string(ntohs(v4->sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
        // A mapped address carries the IPv4 address in its last four bytes, 12 to 15.
        if (IN6_IS_ADDR_V4MAPPED(&v6->sin6_addr)) {
            // An IPv4 peer of a socket that takes both: shown as IPv4.
            ::inet_ntop(AF_INET, &v6->sin6_addr.s6_addr[12], text, sizeof text);
            return std::string(text) + ":" + std::to_string(ntohs(v6->sin6_port));
        }
        ::inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
        // The brackets keep the colons of the address apart from the one before the port.
        return "[" + std::string(text) + "]:" + std::to_string(ntohs(v6->sin6_port));
    }
    return {};
}

int PlatformSocket::GetLastError()
{
    return platformSocketLastError;
}

void PlatformSocket::SetLastError(int error)
{
    platformSocketLastError = error;
}

std::string PlatformSocket::DescribeError(int error)
{
    // The lookup codes have texts of their own; other values are read as errno numbers, including
    // the ENOMEM or errno a failed lookup can store.
    switch (error) {
    case kErrorHostNotFound:
        return "host not found";
    case kErrorTryAgain:
        return "name lookup failed for now";
    case kErrorNoRecovery:
        return "name lookup failed";
    case kErrorNoData:
        return "the name has no address";
    default:
        return std::strerror(error);
    }
}
