#include "anim/GameAnimExplosion.h"

#include "anim/GameAnimRefreshContext.h"
#include "foundation/FPColor.h"

#include <algorithm>
#include <array>

namespace {
struct GameAnimExplosionLook
{
    int32_t frames;
    // The fireball's largest radius in pixels (the larger drawing).
    int radius;
    // Bursts in the pattern (1 a single fireball).
    int bursts;
};

constexpr std::array<GameAnimExplosionLook, GameAnimExplosion::kSequenceCount> kGameAnimExplosionLooks{{
    {10, 14, 1},  // large
    {8, 10, 1},   // medium
    {6, 7, 1},    // small
    {8, 4, 3},    // three mortar bursts
    {8, 4, 5},    // five
    {8, 4, 7},    // seven
    {12, 16, 1},  // a bridge going up
}};

// Where the bursts of a pattern fall, in pixels around the point.
constexpr std::array<std::array<int, 2>, 7> kGameAnimExplosionBursts{{
    {0, 0}, {-9, 5}, {8, -6}, {-5, -9}, {10, 7}, {-12, -2}, {3, 11},
}};

// Frame f of n: the fireball swells over the first third and shrinks to
// smoke; its colour runs from white-yellow through orange to grey.
int GameAnimExplosionRadius(int largest, int32_t frame, int32_t frames)
{
    const int32_t peak = std::max(1, frames / 3);
    if (frame < peak)
        return std::max(1, largest * (frame + 1) / peak);
    return std::max(1, largest - (largest / 2) * (frame - peak) / std::max(1, frames - peak));
}

FPColor GameAnimExplosionColour(int32_t frame, int32_t frames)
{
    if (frame * 4 < frames)
        return FPColor(65535, 62000, 30000);
    if (frame * 2 < frames)
        return FPColor(65535, 38000, 0);
    if (frame * 4 < frames * 3)
        return FPColor(50000, 20000, 5000);
    return FPColor(28000, 28000, 28000);
}
}  // namespace

GameAnimExplosion::GameAnimExplosion(int32_t soundGroup, int32_t spread, const FPPoint<int32_t>& point,
                                     bool playSound)
    : m_point(point),
      m_sequence(GetSequence(soundGroup, spread)),
      m_soundGroup(soundGroup),
      m_spread(std::clamp(spread, 0, 2)),
      m_playSound(playSound)
{
}

int32_t GameAnimExplosion::GetSequence(int32_t soundGroup, int32_t spread)
{
    switch (soundGroup) {
    case kMortarGroup:
        return kPattern3 + std::clamp(spread, 0, 2);
    case kMediumGunGroup:
        return kMedium;
    case kLargeGunGroup:
    case kStrikeGroup:
        return kLarge;
    case kBridgeGroup:
        return kBridge;
    default:
        return kSmall;
    }
}

int32_t GameAnimExplosion::GetFrameCount(int32_t sequence)
{
    if (sequence < 0 || sequence >= kSequenceCount)
        return 0;
    return kGameAnimExplosionLooks[static_cast<std::size_t>(sequence)].frames;
}

void GameAnimExplosion::Animate()
{
    // The sound belongs to the first frame; this build has no sound player,
    // so the first frame only marks it asked for.
    if (m_frame == -1 && m_playSound)
        m_sounded = true;
    if (m_frame + 1 >= GetFrameCount(m_sequence))
        MarkFinished();
    else
        ++m_frame;
}

bool GameAnimExplosion::Draw(GameAnimRefreshContext& context)
{
    if (m_frame < 0)
        return false;
    const GameAnimExplosionLook& look = kGameAnimExplosionLooks[static_cast<std::size_t>(m_sequence)];
    const int scale = GetVariant(context.GetZoomLevel()) == 1 ? 2 : 1;
    const int radius = std::max(1, GameAnimExplosionRadius(look.radius, m_frame, look.frames) / scale);
    const FPColor fill = GameAnimExplosionColour(m_frame, look.frames);
    const FPColor rim(20000, 10000, 0);
    // A hot core while the fireball still burns.
    const bool burning = m_frame * 2 < look.frames;
    const FPColor core(65535, 65535, 45000);
    for (int burst = 0; burst < look.bursts; ++burst) {
        const auto& offset = kGameAnimExplosionBursts[static_cast<std::size_t>(burst)];
        const FPPoint<int32_t> at(m_point.x + context.PixelsToMetres(offset[0] / scale),
                                  m_point.y + context.PixelsToMetres(offset[1] / scale));
        context.DrawFilledCircleInPixels(at, fill, rim, radius, 1);
        if (burning && radius >= 4)
            context.DrawFilledCircleInPixels(at, core, core, radius / 2, 1);
    }
    return true;
}
