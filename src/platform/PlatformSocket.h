#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One TCP stream socket of the operating system, always non-blocking, closed
// on exec and never raising SIGPIPE. A failed call leaves its error in
// GetLastError: an errno value, or one of the resolver's codes below.
class PlatformSocket {
public:
    // Name lookups that failed: the name is unknown, the lookup should be
    // tried again later, it failed for good, or the name has no address.
    static constexpr int kErrorHostNotFound = -1001;
    static constexpr int kErrorTryAgain = -1002;
    static constexpr int kErrorNoRecovery = -1003;
    static constexpr int kErrorNoData = -1004;

    PlatformSocket() = default;
    ~PlatformSocket();
    PlatformSocket(PlatformSocket&& other) noexcept;
    PlatformSocket& operator=(PlatformSocket&& other) noexcept;
    PlatformSocket(const PlatformSocket&) = delete;
    PlatformSocket& operator=(const PlatformSocket&) = delete;

    bool IsOpen() const noexcept { return descriptor_ >= 0; }
    int GetDescriptor() const noexcept { return descriptor_; }

    // Binds to the address (empty: every address of the machine, IPv6 and
    // IPv4 alike) and the port (0: a free one), then listens.
    bool Listen(const std::string& address, uint16_t port, int backlog);
    // The port the socket is bound to; 0 when it is not.
    uint16_t GetLocalPort() const;
    // Takes one pending connection; false when none waits (EAGAIN) or on error.
    bool Accept(PlatformSocket& accepted);

    // Looks the host up and connects to each of its addresses in turn until
    // one answers, each within the time limit (ETIMEDOUT when it does not).
    bool Connect(const std::string& host, uint16_t port, uint32_t timeoutMilliseconds);

    // Bytes sent or received, 0 when the peer has closed (Receive), -1 on an
    // error, EAGAIN among them when nothing can be sent or received now.
    int64_t Send(const void* bytes, std::size_t length);
    int64_t Receive(void* bytes, std::size_t length);
    // True once the socket can take more bytes, false when the time runs out
    // (errno ETIMEDOUT) or the socket fails.
    bool WaitWritable(uint32_t timeoutMilliseconds) const;

    // A peer that stops answering is found after idle + interval x count
    // seconds, also while sent bytes wait for their acknowledgement.
    bool SetKeepAlive(int idleSeconds, int intervalSeconds, int probeCount);
    // Sends each write at once instead of waiting to fill a segment.
    bool SetNoDelay();

    // Ends both directions: a thread blocked on the socket returns at once.
    void Shutdown();
    void Close();

    // "address:port" of the peer, "[address]:port" for IPv6; empty when unknown.
    std::string GetPeerName() const;

    static int GetLastError();
    static void SetLastError(int error);
    // A text for an error of GetLastError, for logs.
    static std::string DescribeError(int error);

private:
    explicit PlatformSocket(int descriptor) : descriptor_(descriptor) {}

    int descriptor_ = -1;
};
