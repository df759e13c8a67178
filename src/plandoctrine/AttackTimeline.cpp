/*
 * Derives spans from the laid-out times, giving an empty duration where a difference would be
 * negative.
 */
#include "plandoctrine/AttackTimeline.h"

FPDuration AttackTimeline::GetWindow() const
{
    // A window from 10:00 to a 10:05 deadline counts six minutes.
    const FPDateTime after = deadline + FPDuration::FromMinutes(1);
    return after > windowStart ? after - windowStart : FPDuration();
}

FPDuration AttackTimeline::GetTotal() const
{
    return leadTime + advance.duration + reorg.duration + assault.duration + finalReorg.duration;
}

FPDuration AttackTimeline::GetTimeToHour() const
{
    return hHour > windowStart ? hHour - windowStart : FPDuration();
}
