/*
 * Keeps finished curves in hash buckets and stamps each with a counter that goes up by one per
 * lookup, so age is measured in lookups and not in time. Find returns a kept curve or makes one,
 * first letting DropOldest thin a full store. The kept count is held apart from the map, so code
 * that adds or removes entries must change it too.
 */
#include "anim/Win32CurveCache.h"

#include <algorithm>

namespace
{
std::uint64_t CurveKeyHash(const std::vector<std::int32_t>& key)
{
    // FNV-1a over the values: only the bucket depends on it, a match is
    // always checked against the whole key.
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::int32_t value : key) {
        hash ^= static_cast<std::uint32_t>(value);
        hash *= 1099511628211ull;
    }
    return hash;
}
} // namespace

Win32CurveCache& Win32CurveCache::Get()
{
    static Win32CurveCache cache;
    return cache;
}

const QPolygon& Win32CurveCache::Find(const std::vector<std::int32_t>& key, const std::function<QPolygon()>& make)
{
    ++m_clock;
    const std::uint64_t hash = CurveKeyHash(key);
    if (const auto found = m_entries.find(hash); found != m_entries.end())
        for (Entry& entry : found->second)
            if (entry.key == key) {
                entry.lastUse = m_clock;
                return entry.curve;
            }
    // Thinning comes before the bucket is fetched, because it can erase whole buckets.
    if (m_kept >= kCapacity)
        DropOldest();
    ++m_made;
    ++m_kept;
    std::vector<Entry>& bucket = m_entries[hash];
    // make must not call back into this cache: a nested DropOldest could erase this still empty
    // bucket under the reference.
    bucket.push_back(Entry{key, make(), m_clock});
    return bucket.back().curve;
}

void Win32CurveCache::Clear()
{
    m_entries.clear();
    m_kept = 0;
}

void Win32CurveCache::DropOldest()
{
    // The older half goes: a view that moves on leaves its old curves
    // behind all at once.
    std::vector<std::uint64_t> uses;
    uses.reserve(m_kept);
    for (const auto& [hash, bucket] : m_entries)
        for (const Entry& entry : bucket)
            uses.push_back(entry.lastUse);
    // The stamps differ, since a lookup marks one entry: of 2048 curves, the 1024 below the middle
    // stamp go.
    const auto middle = uses.begin() + static_cast<std::ptrdiff_t>(uses.size() / 2);
    std::nth_element(uses.begin(), middle, uses.end());
    const std::uint64_t cut = *middle;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        std::vector<Entry>& bucket = it->second;
        const auto gone = std::remove_if(bucket.begin(), bucket.end(), [cut](const Entry& e) { return e.lastUse < cut; });
        m_kept -= static_cast<std::size_t>(bucket.end() - gone);
        bucket.erase(gone, bucket.end());
        it = bucket.empty() ? m_entries.erase(it) : std::next(it);
    }
}
