#pragma once

#include <cstdint>
#include <vector>

// Waits for any of several sockets to become readable (data, a pending
// connection, or the peer's close) with one system call, and can be woken from
// another thread. One thread waits at a time.
class PlatformSocketPoller {
public:
    struct Entry {
        int descriptor = -1;
        // Set by Wait: the socket can be read, or it has closed or failed.
        bool ready = false;
    };

    PlatformSocketPoller();
    ~PlatformSocketPoller();
    PlatformSocketPoller(const PlatformSocketPoller&) = delete;
    PlatformSocketPoller& operator=(const PlatformSocketPoller&) = delete;

    // False when the wake-up channel could not be made; Wait then returns at once.
    bool IsValid() const noexcept { return wakeDescriptor_ >= 0; }

    // Waits until an entry is ready, Wake is called or the time runs out
    // (negative: no limit); marks the ready entries and answers how many.
    int Wait(std::vector<Entry>& entries, int timeoutMilliseconds);
    // Any thread: ends the current Wait, or the next one when none runs.
    void Wake();

private:
    int wakeDescriptor_ = -1;
};
