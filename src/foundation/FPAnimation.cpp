#include "foundation/FPAnimation.h"

#include <mutex>

namespace {
std::mutex g_fpAnimationMutex;
FPAnimation* g_fpAnimation = nullptr;
}  // namespace

FPAnimation::~FPAnimation() = default;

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
