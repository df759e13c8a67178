#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPAnimation.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

// Where the simulation's fire and bombardment effects reach the map: the
// player the game installs while its layers exist. The simulation thread
// hands over copies of points inside its step (under the state lock) and
// they only queue, under a lock of their own that nothing else is taken
// under; at the next tick's animation the queue becomes tracers and
// bombardments in the manager. So the simulation never waits for the map,
// and the map draws only its own copies.
class GameAnimEffects final : public GameAnimObject, public FPAnimation {
public:
    // Effects beyond this many between two ticks are dropped.
    static constexpr std::size_t kMaxQueued = 1000;

    // Installs itself as the game's effect player.
    GameAnimEffects();
    ~GameAnimEffects() override;

    // Any thread.
    void AddFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size, int32_t soundGroup,
                   bool playSound) override;
    void AddFiringFrom(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                       int32_t soundGroup, bool playSound) override;
    void AddBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup) override;

    // Draws the fire markers still due.
    bool Draw(GameAnimRefreshContext& context) override;
    // Turns the queue into objects of the manager holding this, and into
    // fire markers.
    void Animate() override;
    void Reset() override {}

    std::size_t GetQueuedCount() const;

    // A tracer runs out in eight ticks, which at the faster speeds pass
    // between two pictures of the map: so that fire is seen at any speed,
    // each effect also leaves a marker that stays for a number of pictures
    // (a flash at the firing unit and a thin line to its target; a burst
    // ring on bombarded ground). A marker that no picture takes in a game
    // day (the map not drawn) is dropped, and the newest kMaxQueued are kept:
    // at the fastest speed many game minutes pass between two pictures.
    static constexpr int kMarkerFrames = 6;
    static constexpr int kMarkerTicks = 49 * 60 * 24;
    std::size_t GetMarkerCount() const { return m_markers.size(); }
    // The markers drawn so far, all pictures told.
    std::int64_t GetMarkersDrawn() const { return m_markersDrawn; }

private:
    struct Effect
    {
        bool firing = false;
        int32_t firerID = 0;
        FPPoint<int32_t> from;
        FPPoint<int32_t> point;
        int32_t size = 0;
        int32_t soundGroup = 0;
        bool playSound = false;
    };

    struct Marker
    {
        Effect effect;
        int framesLeft = kMarkerFrames;
        int ticksLeft = kMarkerTicks;
    };

    mutable std::mutex m_queueMutex;
    std::vector<Effect> m_queue;
    // Touched only under the manager's lock (its tick and its drawing).
    std::vector<Marker> m_markers;
    std::int64_t m_markersDrawn = 0;
};
