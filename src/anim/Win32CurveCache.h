#pragma once

#include <QPolygon>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The smoothed and thinned curves of routes and outlines as a view shows
// them, kept between paints: working a curve out (its arcs in fixed point,
// then the points that add nothing left out) costs many times what drawing
// it does, and a paused view, or one whose routes stay while the units
// move, shows the same curves paint after paint. A curve is found by
// everything it is made from (the caller's points and flags, the zoom and
// the view's shift, given as one key), never by the object that drew it,
// so a route that changed is simply a new curve. Interface thread only.
class Win32CurveCache
{
public:
    // The one cache of the interface.
    static Win32CurveCache& Get();

    // The curve the key names, made by `make` when not kept; the reference
    // holds until the next call.
    const QPolygon& Find(const std::vector<std::int32_t>& key, const std::function<QPolygon()>& make);

    // How many curves have been made since the program started.
    std::uint64_t GetMadeCount() const noexcept { return m_made; }
    std::size_t GetKeptCount() const noexcept { return m_kept; }
    void Clear();

    // The most curves kept: past it, those least recently drawn go.
    static constexpr std::size_t kCapacity = 2048;

private:
    struct Entry {
        std::vector<std::int32_t> key;
        QPolygon curve;
        std::uint64_t lastUse = 0;
    };
    void DropOldest();

    std::unordered_map<std::uint64_t, std::vector<Entry>> m_entries;
    std::size_t m_kept = 0;
    std::uint64_t m_clock = 0;
    std::uint64_t m_made = 0;
};
