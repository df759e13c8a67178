/*
 * Keeps the process's list of living transports, which each joins when constructed and leaves when
 * destroyed.
 */
#include "net/Network.h"

#include <algorithm>
#include <mutex>

namespace
{
struct NetworkList
{
    std::mutex lock;
    std::vector<Network*> networks;
};

NetworkList& NetworkGetList()
{
    // Made on first use, so transports constructed before main, in whatever order, find it ready.
    static NetworkList list;
    return list;
}
} // namespace

Network::Network()
{
    NetworkList& list = NetworkGetList();
    std::lock_guard<std::mutex> lock(list.lock);
    list.networks.push_back(this);
}

Network::~Network()
{
    NetworkList& list = NetworkGetList();
    std::lock_guard<std::mutex> lock(list.lock);
    std::erase(list.networks, this);
}

std::vector<Network*> Network::GetNetworks()
{
    NetworkList& list = NetworkGetList();
    std::lock_guard<std::mutex> lock(list.lock);
    // A copy, so callers walk it without the lock; the pointers are not owned and last only as
    // long as their transports.
    return list.networks;
}
