#include "anim/GameAnimBombardment.h"

#include "anim/GameAnimExplosion.h"
#include "anim/GameAnimManager.h"

#include <algorithm>
#include <random>

namespace {
// Where the explosions fall is the map's own business, drawn from a
// generator of its own: the simulation's is never touched. The manager's
// lock, held while objects animate, guards it.
std::minstd_rand& GameAnimBombardmentScatter()
{
    static std::minstd_rand generator(20260);
    return generator;
}

int32_t GameAnimBombardmentOffset(int32_t scatter)
{
    std::uniform_int_distribution<int32_t> offset(-scatter, scatter - 1);
    return offset(GameAnimBombardmentScatter());
}
}  // namespace

GameAnimBombardment::GameAnimBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup)
    : m_point(point),
      m_spread(std::clamp(spread, 0, 2)),
      m_soundGroup(soundGroup),
      m_remainingTicks(GameAnimExplosion::GetFrameCount(GameAnimExplosion::GetSequence(soundGroup, spread)))
{
    // Mortars and narrow shelling burst twice, at the start and the end;
    // wider shelling every half or quarter of the way.
    if (soundGroup == GameAnimExplosion::kMortarGroup || m_spread == 0)
        m_interval = m_remainingTicks;
    else
        m_interval = m_spread == 1 ? m_remainingTicks / 2 : m_remainingTicks / 4;
    m_interval = std::max(1, m_interval);
}

int32_t GameAnimBombardment::GetScatter(int32_t spread)
{
    return 50 + 25 * std::clamp(spread, 0, 2);
}

bool GameAnimBombardment::Draw(GameAnimRefreshContext& /*context*/)
{
    return false;
}

void GameAnimBombardment::Animate()
{
    if (!m_started || m_remainingTicks % m_interval == 0) {
        if (GameAnimManager* manager = GetManager()) {
            const int32_t scatter = GetScatter(m_spread);
            // The y offset is drawn first.
            const int32_t dy = GameAnimBombardmentOffset(scatter);
            const int32_t dx = GameAnimBombardmentOffset(scatter);
            manager->Add(new GameAnimExplosion(m_soundGroup, m_spread,
                                               FPPoint<int32_t>(m_point.x + dx, m_point.y + dy), !m_started),
                         GameAnimManager::kPlayerForcesLayer);
        }
        m_started = true;
    }
    if (m_remainingTicks <= 0)
        MarkFinished();
    --m_remainingTicks;
}
