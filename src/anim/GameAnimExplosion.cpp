/*
 * Plays one sprite sequence at a point. The constructor picks the sequence from the sound group
 * and spread, each Animate moves m_frame on from -1 until the frames run out, and Draw paints the
 * current frame in the size that fits the zoom.
 */
#include "anim/GameAnimExplosion.h"

#include "anim/GameAnimRefreshContext.h"
#include "anim/GameAnimSequence.h"
#include "anim/GameAnimSequenceRepository.h"
#include "foundation/FPAnimation.h"

#include <algorithm>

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
        // The three patterns are numbered in a row: spread 2 gives 3 + 2 = 5, kPattern7.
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
    GameAnimSequence* frames = GetSequenceRepository().GetExplosionSequence(sequence, 0);
    return frames != nullptr ? frames->GetFrameCount() : 0;
}

void GameAnimExplosion::Animate()
{
    if (m_frame == -1 && m_playSound) {
        m_sounded = true;
        GetFPAnimation().Play(m_soundGroup, m_spread);
    }
    // With three frames, ticks one to three show frames 0, 1 and 2 and the fourth finishes.
    // Unreadable sprites count 0 frames, so the first tick finishes, after its sound.
    if (m_frame + 1 >= GetFrameCount(m_sequence))
        MarkFinished();
    else
        ++m_frame;
}

bool GameAnimExplosion::Draw(GameAnimRefreshContext& context)
{
    if (m_frame < 0)
        return false;
    // Zoomed out beyond level 4, the smaller sprites.
    m_drawnVariant = GetVariant(context.GetZoomLevel());
    if (GameAnimSequence* frames = GetSequenceRepository().GetExplosionSequence(m_sequence, m_drawnVariant))
        frames->Draw(m_frame, m_point, context);
    return true;
}

void PreloadExplosions()
{
    // Asked for the loading alone; the counts are dropped.
    for (int kind = 0; kind < GameAnimExplosion::kSequenceCount; ++kind)
        for (int size = 0; size < 2; ++size)
            if (GameAnimSequence* frames = GetSequenceRepository().GetExplosionSequence(kind, size))
                frames->GetFrameCount();
}
