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

    bool Draw(GameAnimRefreshContext& context) override;
    // Turns the queue into objects of the manager holding this.
    void Animate() override;
    void Reset() override {}

    std::size_t GetQueuedCount() const;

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

    mutable std::mutex m_queueMutex;
    std::vector<Effect> m_queue;
};
