#pragma once

#include <cstdint>
#include <vector>

// Waits for any of many descriptors to become readable (data, a pending
// connection, or the peer's close) with one system call, and can be woken from
// another thread. Each descriptor is reported once and then rests until it is
// armed again, so a reader that takes its time is not reported over and over.
// Descriptors are added, armed and removed from any thread, also while another
// thread waits; one thread waits at a time.
class PlatformSocketPoller {
public:
    PlatformSocketPoller();
    ~PlatformSocketPoller();
    PlatformSocketPoller(const PlatformSocketPoller&) = delete;
    PlatformSocketPoller& operator=(const PlatformSocketPoller&) = delete;

    // False when the system's poller could not be made; Wait then returns at once.
    bool IsValid() const noexcept { return pollDescriptor_ >= 0 && wakeDescriptor_ >= 0; }

    // Watches the descriptor, armed; the key is what Wait reports for it.
    bool Add(int descriptor, uint64_t key);
    // Arms a descriptor reported by Wait again.
    bool Rearm(int descriptor, uint64_t key);
    void Remove(int descriptor);

    // Waits until a descriptor is ready, Wake is called or the time runs out
    // (negative: no limit); the keys of the ready descriptors replace ready's
    // content. A ready descriptor rests until Rearm.
    void Wait(std::vector<uint64_t>& ready, int timeoutMilliseconds);
    // Any thread: ends the current Wait, or the next one when none runs.
    void Wake();

private:
    int pollDescriptor_ = -1;
    int wakeDescriptor_ = -1;
};
