#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPPoint.h"

#include <cstdint>

// Shells or bombs falling around a point: an explosion at once (the one that
// sounds), then one at every interval until one explosion's length has run;
// the wider the spread, the more explosions and the farther from the point.
// The explosions go on the units' layer of the manager that holds this.
class GameAnimBombardment final : public GameAnimObject {
public:
    GameAnimBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup);

    // Draws nothing itself: its explosions do.
    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override;
    void Reset() override {}

    // How far from the point an explosion may fall (metres either way).
    static int32_t GetScatter(int32_t spread);
    int32_t GetRemainingTicks() const { return m_remainingTicks; }
    int32_t GetInterval() const { return m_interval; }
    const FPPoint<int32_t>& GetPoint() const { return m_point; }

private:
    FPPoint<int32_t> m_point;
    int32_t m_spread;
    int32_t m_soundGroup;
    int32_t m_remainingTicks;
    int32_t m_interval;
    bool m_started = false;
};
