/*
 * Holds the current factory in one atomic pointer, without owning it.
 */
#include "map/MapFactory.h"

#include <atomic>

namespace
{
std::atomic<MapFactory*> s_currentFactory{nullptr};
} // namespace

MapFactory::MapFactory()
{
    s_currentFactory.store(this);
}

MapFactory::~MapFactory()
{
    MapFactory* self = this;
    // Fails when a newer factory has registered, leaving that one current.
    s_currentFactory.compare_exchange_strong(self, nullptr);
}

MapFactory* MapFactory::Get()
{
    return s_currentFactory.load();
}
