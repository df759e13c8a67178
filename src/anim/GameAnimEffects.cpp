#include "anim/GameAnimEffects.h"

#include "anim/GameAnimBombardment.h"
#include "anim/GameAnimFiring.h"
#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimRefreshContext.h"
#include "forces/ScenRealForce.h"

#include <algorithm>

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

bool GameAnimEffects::Draw(GameAnimRefreshContext& context)
{
    bool drawn = false;
    for (Marker& marker : m_markers) {
        if (marker.framesLeft <= 0)
            continue;
        --marker.framesLeft;
        const Effect& effect = marker.effect;
        if (!effect.firing) {
            // Shell bursts on the ground: a dark ring around a hot centre.
            const int radius = 5 + 3 * std::clamp(effect.size, 0, 2);
            context.DrawFilledCircleInPixels(effect.point, FPColor(65535, 38000, 0), FPColor(20000, 10000, 0),
                                             radius, 2);
            drawn = true;
            ++m_markersDrawn;
            continue;
        }
        // Fire from a unit the player's map shows: a flash at the unit and a
        // line to the target in the tracer's colour. Fire from a unit it
        // does not show marks the target alone.
        const FPColor colour = GameAnimFiring::GetGroupColour(effect.soundGroup);
        FPPoint<int32_t> from = effect.from;
        bool known = effect.firerID == 0;
        if (!known) {
            if (const GameAnimForceObject* firer =
                    GameAnimForceObject::FindLive(ScenRealForce::GetStaticClassID(), effect.firerID)) {
                from = firer->GetDisplayLocation();
                known = true;
            }
        }
        if (known) {
            context.DrawLine(from, effect.point, colour, 1);
            context.DrawFilledCircleInPixels(from, FPColor(65535, 65535, 45000), colour, 4, 1);
        }
        context.DrawFilledCircleInPixels(effect.point, colour, FPColor(20000, 10000, 0), 3, 1);
        drawn = true;
        ++m_markersDrawn;
    }
    return drawn;
}

void GameAnimEffects::Animate()
{
    std::vector<Effect> effects;
    {
        const std::lock_guard lock(m_queueMutex);
        effects.swap(m_queue);
    }
    // Markers age by ticks too: none outlives its time unseen.
    for (Marker& marker : m_markers)
        --marker.ticksLeft;
    m_markers.erase(std::remove_if(m_markers.begin(), m_markers.end(),
                                   [](const Marker& marker) { return marker.framesLeft <= 0 || marker.ticksLeft <= 0; }),
                    m_markers.end());
    for (const Effect& effect : effects)
        m_markers.push_back({effect, kMarkerFrames, kMarkerTicks});
    if (m_markers.size() > kMaxQueued)
        m_markers.erase(m_markers.begin(), m_markers.end() - static_cast<std::ptrdiff_t>(kMaxQueued));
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
