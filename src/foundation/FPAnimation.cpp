/*
 * Manages two players, each behind its own mutex: one owned here and made on demand by the
 * factory, and one merely pointed to, which receives firing and bombardment effects. Effects are
 * forwarded with the receiver's mutex held, and installing or clearing a receiver takes the same
 * mutex, so the old one is out of use once that call returns. The base methods do nothing, which
 * makes a plain FPAnimation the silent player.
 */
#include "foundation/FPAnimation.h"

#include "foundation/FPFactory.h"

#include <algorithm>
#include <memory>
#include <mutex>

namespace {
// Not recursive: a receiver that installs, clears or forwards from inside its own AddFiring or
// AddBombardment would deadlock.
std::mutex g_fpAnimationMutex;
FPAnimation* g_fpAnimation = nullptr;

std::mutex g_playerMutex;
std::unique_ptr<FPAnimation> g_player;
}  // namespace

FPAnimation::~FPAnimation() = default;

void FPAnimation::Play(int32_t, int32_t) {}
void FPAnimation::Pause() {}
void FPAnimation::Resume() {}
void FPAnimation::Stop() {}
int32_t FPAnimation::GetVolumeAttenuation() const { return 0; }
void FPAnimation::ApplyVolume() {}

void FPAnimation::SetVolume(int32_t volume)
{
    // Stored before ApplyVolume runs, so an override reads the new setting there. A request for 9
    // is stored as 5, and -1 as 0.
    m_volume = std::clamp(volume, kMinVolume, kMaxVolume);
    ApplyVolume();
}

int32_t FPAnimation::GetVolume() const { return m_volume; }

FPAnimation& GetFPAnimation()
{
    // Covers the creation too, so two threads arriving first cannot make two players. The returned
    // reference is used after the lock is gone and stays valid until ResetFPAnimation.
    const std::lock_guard lock(g_playerMutex);
    if (!g_player)
        g_player = GetFPFactory()->CreateAnimation();
    return *g_player;
}

void ResetFPAnimation()
{
    // Declared before the lock so that it is destroyed after it: the player's destructor runs with
    // the mutex already released.
    std::unique_ptr<FPAnimation> player;
    const std::lock_guard lock(g_playerMutex);
    player = std::move(g_player);
}

void FPAnimation::AddFiring(const FPPoint<int32_t>&, const FPPoint<int32_t>&, int32_t, int32_t, bool) {}

void FPAnimation::AddFiringFrom(int32_t /*firerID*/, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                                int32_t size, int32_t soundGroup, bool playSound)
{
    AddFiring(from, target, size, soundGroup, playSound);
}

void FPAnimation::AddBombardment(const FPPoint<int32_t>&, int32_t, int32_t) {}

void SetFPAnimation(FPAnimation* player)
{
    const std::lock_guard lock(g_fpAnimationMutex);
    g_fpAnimation = player;
}

void ClearFPAnimation(FPAnimation* player)
{
    const std::lock_guard lock(g_fpAnimationMutex);
    // A player that is cleared late must not remove another installed since.
    if (g_fpAnimation == player)
        g_fpAnimation = nullptr;
}

void FPAnimationAddFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                          int32_t soundGroup, bool playSound)
{
    const std::lock_guard lock(g_fpAnimationMutex);
    if (g_fpAnimation != nullptr)
        g_fpAnimation->AddFiring(from, target, size, soundGroup, playSound);
}

void FPAnimationAddFiring(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                          int32_t size, int32_t soundGroup, bool playSound)
{
    const std::lock_guard lock(g_fpAnimationMutex);
    if (g_fpAnimation != nullptr)
        g_fpAnimation->AddFiringFrom(firerID, from, target, size, soundGroup, playSound);
}

void FPAnimationAddBombardment(const FPPoint<int32_t>& point, int32_t spread, int32_t soundGroup)
{
    const std::lock_guard lock(g_fpAnimationMutex);
    if (g_fpAnimation != nullptr)
        g_fpAnimation->AddBombardment(point, spread, soundGroup);
}
