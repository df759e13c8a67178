#pragma once

#include <memory>
#include <mutex>
#include <utility>

// A part of a shared object that is made on first request and may be dropped
// at any time, also while other threads still use it: the terrain table's
// movement tables, which a scenario discards after its crossings changed
// while route finding and the map view are reading them.
//
// Every request hands out a counted reference to the value. Reset drops only
// the cache's own reference, so a value handed out stays whole until its
// last holder lets go; the next request makes a fresh one. Making happens
// under the cache's lock, so concurrent first requests make the value once.
// A make function must not ask the same cache again (it would wait on
// itself).
template <class T>
class MapSharedCache
{
public:
    MapSharedCache() = default;
    // A copy starts empty: a cache follows the object it serves.
    MapSharedCache(const MapSharedCache&) {}
    MapSharedCache& operator=(const MapSharedCache&) = delete;
    ~MapSharedCache() = default;

    // The value, or null before it is made.
    std::shared_ptr<const T> Find() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_value;
    }

    // The value, made by make() (returning std::unique_ptr<T> or
    // std::shared_ptr<T>) when there is none yet. A make that returns null
    // leaves the cache empty.
    template <class Make>
    std::shared_ptr<const T> Get(Make&& make) const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_value == nullptr)
            m_value = std::shared_ptr<const T>(std::forward<Make>(make)());
        return m_value;
    }

    // Drops the cache's reference; values handed out stay valid.
    void Reset()
    {
        std::shared_ptr<const T> dropped;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            dropped = std::move(m_value);
        }
        // The value may be freed here, outside the lock.
    }

private:
    mutable std::mutex m_mutex;
    mutable std::shared_ptr<const T> m_value;
};
