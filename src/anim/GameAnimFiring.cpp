/*
 * Moves a dash along the line from a firer to its target. Animate advances m_progress, a fraction
 * of the way, and marks the tracer finished past the end; Draw asks GetDash for the two ends,
 * which GetStart bases on the firer's present place.
 */
#include "anim/GameAnimFiring.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimRefreshContext.h"

#include "forces/ScenRealForce.h"

#include <algorithm>

namespace {
// The dash starts four tenths of the way behind the firer, moves a fifth of
// the way a tick and is gone once its head would be past 1.1.
constexpr CPodFloat kFiringStart = CPodFloat::FromRaw(-1637);
constexpr CPodFloat kFiringStep = CPodFloat::FromRaw(819);
// From raw -1637 in steps of 819 the progress reads -818, 1, 820 and so on to 4096 at the seventh
// tick; the eighth gives 4915, past 4506, and ends it.
constexpr CPodFloat kFiringEnd = CPodFloat::FromRaw(4506);
constexpr CPodFloat kFiringDash = CPodFloat::FromRaw(1638);

int32_t GameAnimFiringCoordinate(int32_t from, int32_t to, CPodFloat t)
{
    // Worked in 64 bits, as distance times raw fraction can pass 32. The half added rounds to
    // nearest: from 100 to 200 at raw 2048 gives 150.
    const int64_t moved = ((int64_t{to} - from) * t.GetRaw() + CPodFloat::kOne / 2) >> 12;
    return static_cast<int32_t>(from + moved);
}
}  // namespace

GameAnimFiring::GameAnimFiring(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target,
                               int32_t size, int32_t soundGroup)
    : m_firerID(firerID),
      m_from(from),
      m_target(target),
      m_lineWidth(2 + std::clamp(size, 0, 2)),
      m_colour(GetGroupColour(soundGroup)),
      m_progress(kFiringStart)
{
}

FPColor GameAnimFiring::GetGroupColour(int32_t soundGroup)
{
    switch (soundGroup) {
    case 0:
    case 1:
    case 9:
        return FPColor(60945, 52785, 6120);
    case 2:
    case 3:
        return FPColor(65535, 0, 0);
    default:
        return FPColor(32000, 32000, 32000);
    }
}

FPPoint<int32_t> GameAnimFiring::PointAt(const FPPoint<int32_t>& from, CPodFloat t) const
{
    return FPPoint<int32_t>(GameAnimFiringCoordinate(from.x, m_target.x, t),
                            GameAnimFiringCoordinate(from.y, m_target.y, t));
}

FPPoint<int32_t> GameAnimFiring::PointAt(CPodFloat t) const
{
    FPPoint<int32_t> from = m_from;
    GetStart(from);
    return PointAt(from, t);
}

bool GameAnimFiring::GetStart(FPPoint<int32_t>& from) const
{
    // Set before the lookup, so the told point stands even when the result is false; PointAt(t)
    // relies on that.
    from = m_from;
    if (m_firerID == 0)
        return true;
    const GameAnimForceObject* firer = GameAnimForceObject::FindLive(ScenRealForce::GetStaticClassID(), m_firerID);
    if (firer == nullptr)
        return false;
    from = firer->GetDisplayLocation();
    return true;
}

bool GameAnimFiring::GetDash(FPPoint<int32_t>& start, FPPoint<int32_t>& end) const
{
    FPPoint<int32_t> from;
    if (!GetStart(from))
        return false;
    // Both ends are held to the line: at raw 2458 the head is at 2458 + 1638 = 4096, on the
    // target, and from there the dash shortens.
    start = PointAt(from, std::max(CPodFloat(0), m_progress));
    end = PointAt(from, std::min(CPodFloat(1), m_progress + kFiringDash));
    return true;
}

bool GameAnimFiring::Draw(GameAnimRefreshContext& context)
{
    FPPoint<int32_t> start;
    FPPoint<int32_t> end;
    if (!GetDash(start, end))
        return false;
    context.DrawLine(start, end, m_colour, m_lineWidth);
    return true;
}

void GameAnimFiring::Animate()
{
    m_progress = m_progress + kFiringStep;
    if (m_progress > kFiringEnd)
        MarkFinished();
}
