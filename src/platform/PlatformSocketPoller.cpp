#include "platform/PlatformSocketPoller.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

PlatformSocketPoller::PlatformSocketPoller()
    : wakeDescriptor_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
{
}

PlatformSocketPoller::~PlatformSocketPoller()
{
    if (wakeDescriptor_ >= 0) {
        ::close(wakeDescriptor_);
    }
}

int PlatformSocketPoller::Wait(std::vector<Entry>& entries, int timeoutMilliseconds)
{
    std::vector<pollfd> descriptors;
    descriptors.reserve(entries.size() + 1);
    descriptors.push_back(pollfd{wakeDescriptor_, POLLIN, 0});
    for (Entry& entry : entries) {
        entry.ready = false;
        descriptors.push_back(pollfd{entry.descriptor, POLLIN, 0});
    }
    if (wakeDescriptor_ < 0) {
        return 0;
    }
    int result = 0;
    do {
        result = ::poll(descriptors.data(), descriptors.size(), timeoutMilliseconds < 0 ? -1 : timeoutMilliseconds);
    } while (result < 0 && errno == EINTR);
    if (result <= 0) {
        return 0;
    }
    if (descriptors[0].revents != 0) {
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t ignored = ::read(wakeDescriptor_, &count, sizeof count);
    }
    int ready = 0;
    for (std::size_t index = 0; index < entries.size(); ++index) {
        if (descriptors[index + 1].revents != 0) {
            entries[index].ready = true;
            ++ready;
        }
    }
    return ready;
}

void PlatformSocketPoller::Wake()
{
    if (wakeDescriptor_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(wakeDescriptor_, &one, sizeof one);
    }
}
