#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>

// A part of a shared object that is made on first request by whichever thread
// asks first: the terrain table's descriptors and coarse caches, for example,
// which the simulation and the user interface both read.
//
// Concurrent first requests are safe: one of them makes the value, the others
// wait for it, and every later request reads the published value without a
// lock. Dropping the value (Reset) belongs to rebuilds of the owning object,
// which its callers already keep apart from every reader of that object; a
// part that must be dropped while others still use it is a MapSharedCache.
//
// A value may hold entries that fill one at a time on later requests (one per
// terrain cell, say). FillEntryOnce and LoadOrCompute make those fills safe.
// A make or fill function must not ask the same cache again (it would wait on
// itself).
template <class T>
class MapLazyCache
{
public:
    MapLazyCache() = default;
    // A copy starts empty: a cache follows the object it serves, not the
    // object that object was copied from.
    MapLazyCache(const MapLazyCache&) {}
    MapLazyCache& operator=(const MapLazyCache&) = delete;
    ~MapLazyCache() = default;

    // The value, or null before it is made.
    T* Find() const { return m_published.load(std::memory_order_acquire); }

    // The value, made by make() (returning std::unique_ptr<T>) when there is
    // none yet. A make that returns null leaves the cache empty: Get answers
    // null and the next request tries again.
    template <class Make>
    T* Get(Make&& make) const
    {
        if (T* value = Find())
            return value;
        std::lock_guard<std::mutex> lock(m_makeMutex);
        if (m_owned == nullptr) {
            m_owned = std::forward<Make>(make)();
            m_published.store(m_owned.get(), std::memory_order_release);
        }
        return m_owned.get();
    }

    // Drops the value; the next Get makes it again. No reader may hold the
    // value meanwhile.
    void Reset()
    {
        std::lock_guard<std::mutex> lock(m_makeMutex);
        m_published.store(nullptr, std::memory_order_release);
        m_owned.reset();
    }

    // Fills one entry of the value on its first request. state is the entry's
    // own flag, filled the value that marks it done; fill() writes the entry
    // and runs at most once per entry. Readers that see the flag set see the
    // whole entry.
    template <class Flag, class Fill>
    void FillEntryOnce(Flag& state, Flag filled, Fill&& fill) const
    {
        static_assert(std::atomic_ref<Flag>::is_always_lock_free);
        std::atomic_ref<Flag> flag(state);
        if (flag.load(std::memory_order_acquire) == filled)
            return;
        std::lock_guard<std::mutex> lock(m_entryMutex);
        if (flag.load(std::memory_order_relaxed) == filled)
            return;
        std::forward<Fill>(fill)();
        flag.store(filled, std::memory_order_release);
    }

    // For an entry that is a single word and a pure function of the owning
    // object (a mean height, say): without a lock. Two first requests may both
    // compute it; they store the same value.
    template <class V, class Compute>
    static V LoadOrCompute(V& entry, V notComputed, Compute&& compute)
    {
        static_assert(std::atomic_ref<V>::is_always_lock_free);
        std::atomic_ref<V> slot(entry);
        V value = slot.load(std::memory_order_relaxed);
        if (value != notComputed)
            return value;
        value = std::forward<Compute>(compute)();
        slot.store(value, std::memory_order_relaxed);
        return value;
    }

private:
    mutable std::mutex m_makeMutex;
    mutable std::mutex m_entryMutex;
    mutable std::unique_ptr<T> m_owned;
    mutable std::atomic<T*> m_published{nullptr};
};
