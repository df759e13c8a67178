#pragma once

#include <atomic>
#include <cstdint>

// What a unit touches of its map animation object: the fire state the
// animation shows and a request to rebuild the drawing. The animation layer,
// which sits above the simulation, derives its drawn unit object from this
// and attaches it to the unit; the unit never owns it. The simulation thread
// writes these values while the map view reads them, hence the atomics.
class GameAnimForce
{
public:
    // Fire events pass this when their fire produced no shot.
    static constexpr std::int32_t kFireStateNoShot = 2;

    GameAnimForce() = default;
    virtual ~GameAnimForce() = default;
    GameAnimForce(const GameAnimForce&) = delete;
    GameAnimForce& operator=(const GameAnimForce&) = delete;

    std::int32_t GetFireState() const noexcept { return m_fireState.load(std::memory_order_relaxed); }
    void SetFireState(std::int32_t state) noexcept { m_fireState.store(state, std::memory_order_relaxed); }

    // Set when the unit's or its picture's state changed; the animation layer
    // takes the request when it next rebuilds the drawing.
    void RequestRefresh() noexcept
    {
        m_refreshRequested.store(true, std::memory_order_relaxed);
        NoteUnitChanged();
    }
    bool TakeRefreshRequest() noexcept { return m_refreshRequested.exchange(false, std::memory_order_relaxed); }
    bool IsRefreshRequested() const noexcept { return m_refreshRequested.load(std::memory_order_relaxed); }

    // A task step of the unit starts executing: the drawn unit starts a new
    // leg from where the unit stands. Called on the simulation thread with
    // the state lock held.
    virtual void RestartMotion() {}

    // The unit changed (or a refresh was asked for) since the map last
    // refreshed the drawing: the drawing notes itself for the next refresh.
    // Called with the state lock held or where no game runs.
    virtual void NoteUnitChanged() noexcept {}

private:
    std::atomic<std::int32_t> m_fireState{0};
    std::atomic<bool> m_refreshRequested{false};
};
