#pragma once

#include "anim/GameAnimObject.h"
#include "foundation/FPColor.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"

#include <cstdint>

// A tracer: a dash four tenths of the way long that runs from the firing
// unit to its target and runs out there, in eight ticks. Its width grows with
// the size of the fire (0 to 2) and its colour follows the sound group: small
// arms yellow, anti-tank red, guns and flak grey. It never holds the firing
// unit's object: each drawing looks the unit's object up by the unit's ID and
// starts at its shown place, and a tracer whose firer's object has gone is
// not drawn. Without a firer (ID 0) it starts where it was told.
class GameAnimFiring final : public GameAnimObject {
public:
    GameAnimFiring(int32_t firerID, const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size,
                   int32_t soundGroup);
    GameAnimFiring(const FPPoint<int32_t>& from, const FPPoint<int32_t>& target, int32_t size, int32_t soundGroup)
        : GameAnimFiring(0, from, target, size, soundGroup)
    {
    }

    bool Draw(GameAnimRefreshContext& context) override;
    void Animate() override;
    // An effect that spans the end of a minute goes on.
    void Reset() override {}

    // The dash now: its ends on the way from the firer to the target; false
    // when the firer's object has gone.
    bool GetDash(FPPoint<int32_t>& start, FPPoint<int32_t>& end) const;
    // The point at the fraction t of the way from the given start.
    FPPoint<int32_t> PointAt(CPodFloat t) const;
    FPPoint<int32_t> PointAt(const FPPoint<int32_t>& from, CPodFloat t) const;
    // Where the tracer starts now; false when its firer's object has gone.
    bool GetStart(FPPoint<int32_t>& from) const;
    CPodFloat GetProgress() const { return m_progress; }
    int32_t GetLineWidth() const { return m_lineWidth; }
    FPColor GetColour() const { return m_colour; }

    static FPColor GetGroupColour(int32_t soundGroup);

private:
    int32_t m_firerID;
    FPPoint<int32_t> m_from;
    FPPoint<int32_t> m_target;
    int32_t m_lineWidth;
    FPColor m_colour;
    CPodFloat m_progress;
};
