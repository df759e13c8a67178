#include "anim/GameAnimEffects.h"

#include "anim/GameAnimBombardment.h"
#include "anim/GameAnimFiring.h"
#include "anim/GameAnimManager.h"

GameAnimEffects::GameAnimEffects()
{
    SetFPAnimation(this);
}

GameAnimEffects::~GameAnimEffects()
{
    // Waits for an effect on its way here.
    ClearFPAnimation(this);
}

void GameAnimEffects::AddFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                                int32_t soundGroup, bool playSound)
{
    AddFiringFrom(0, from, target, size, soundGroup, playSound);
}

void GameAnimEffects::AddFiringFrom(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                                    int32_t size, int32_t soundGroup, bool playSound)
{
    const std::lock_guard lock(m_queueMutex);
    if (m_queue.size() < kMaxQueued)
        m_queue.push_back({true, firerID, from, target, size, soundGroup, playSound});
}

void GameAnimEffects::AddBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup)
{
    const std::lock_guard lock(m_queueMutex);
    if (m_queue.size() < kMaxQueued)
        m_queue.push_back({false, 0, {}, point, spread, soundGroup, false});
}

std::size_t GameAnimEffects::GetQueuedCount() const
{
    const std::lock_guard lock(m_queueMutex);
    return m_queue.size();
}

bool GameAnimEffects::Draw(GameAnimRefreshContext& /*context*/)
{
    return false;
}

void GameAnimEffects::Animate()
{
    std::vector<Effect> effects;
    {
        const std::lock_guard lock(m_queueMutex);
        effects.swap(m_queue);
    }
    GameAnimManager* manager = GetManager();
    if (manager == nullptr)
        return;
    for (const Effect& effect : effects) {
        if (effect.firing) {
            manager->Add(new GameAnimFiring(effect.firerID, effect.from, effect.point, effect.size, effect.soundGroup),
                         GameAnimManager::kFiringLayer);
            // Sounded here, on the interface thread under the manager's lock,
            // so the simulation never waits for the sound player.
            if (effect.playSound)
                GetFPAnimation().Play(effect.soundGroup, effect.size);
        } else
            manager->Add(new GameAnimBombardment(effect.point, effect.size, effect.soundGroup),
                         GameAnimManager::kBombardmentLayer);
    }
}
