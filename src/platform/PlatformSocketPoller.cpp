/*
 * Multiplexes descriptors over one epoll instance, with an eventfd registered in the same set so
 * that another thread can end a wait. Add and Rearm arm a descriptor for one report under the
 * caller's key, and Wait turns the kernel's events into a list of those keys. After a report the
 * caller must Rearm before the descriptor is seen again. The wake-up channel is told apart by its
 * reserved key and stays out of that list.
 */
#include "platform/PlatformSocketPoller.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

namespace {

// The wake-up channel's key: no descriptor is given it.
constexpr uint64_t kPlatformSocketPollerWakeKey = std::numeric_limits<uint64_t>::max();
// Limits one Wait, not the number of watched descriptors: with 100 ready, 64 are reported and the
// rest stay pending for the next call.
constexpr int kPlatformSocketPollerBatch = 64;

} // namespace

PlatformSocketPoller::PlatformSocketPoller()
    : pollDescriptor_(::epoll_create1(EPOLL_CLOEXEC))
    , wakeDescriptor_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
    if (IsValid()) {
        epoll_event event{};
        // Without EPOLLONESHOT, so the channel stays armed and needs no Rearm after a wake-up.
        event.events = EPOLLIN;
        event.data.u64 = kPlatformSocketPollerWakeKey;
        ::epoll_ctl(pollDescriptor_, EPOLL_CTL_ADD, wakeDescriptor_, &event);
    }
}

PlatformSocketPoller::~PlatformSocketPoller()
{
    for (int descriptor : {pollDescriptor_, wakeDescriptor_}) {
        if (descriptor >= 0) {
            ::close(descriptor);
        }
    }
}

bool PlatformSocketPoller::Add(int descriptor, uint64_t key)
{
    epoll_event event{};
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = key;
    return ::epoll_ctl(pollDescriptor_, EPOLL_CTL_ADD, descriptor, &event) == 0;
}

bool PlatformSocketPoller::Rearm(int descriptor, uint64_t key)
{
    epoll_event event{};
    // A reported descriptor is disabled but still registered, so it takes EPOLL_CTL_MOD; adding it
    // again would fail with EEXIST. Input that is already waiting is reported anew.
    event.events = EPOLLIN | EPOLLRDHUP | EPOLLONESHOT;
    event.data.u64 = key;
    return ::epoll_ctl(pollDescriptor_, EPOLL_CTL_MOD, descriptor, &event) == 0;
}

void PlatformSocketPoller::Remove(int descriptor)
{
    ::epoll_ctl(pollDescriptor_, EPOLL_CTL_DEL, descriptor, nullptr);
}

void PlatformSocketPoller::Wait(std::vector<uint64_t>& ready, int timeoutMilliseconds)
{
    ready.clear();
    if (!IsValid()) {
        return;
    }
    epoll_event events[kPlatformSocketPollerBatch];
    int count = 0;
    do {
        count = ::epoll_wait(pollDescriptor_, events, kPlatformSocketPollerBatch,
                             timeoutMilliseconds < 0 ? -1 : timeoutMilliseconds);
    } while (count < 0 && errno == EINTR);
    // On an error count is -1, the loop is skipped and ready stays empty.
    for (int index = 0; index < count; ++index) {
        // Copied out: the system's event record is packed.
        const uint64_t key = events[index].data.u64;
        if (key == kPlatformSocketPollerWakeKey) {
            // The read resets the counter to zero, so several wakes merge into one. Left unread,
            // the channel would end every later Wait at once.
            uint64_t wakes = 0;
            [[maybe_unused]] const ssize_t ignored = ::read(wakeDescriptor_, &wakes, sizeof wakes);
            continue;
        }
        ready.push_back(key);
    }
}

void PlatformSocketPoller::Wake()
{
    if (wakeDescriptor_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeDescriptor_, &one, sizeof one);
    }
}
