#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"
#include "pod/CReferenceCounter.h"

#include <cstdint>

class GameAnimRefreshContext;

// A short sprite animation: a set of frames drawn with a chosen pixel (the
// hotspot) on a map point. It has no clock: its user picks the frame.
// Reference-counted (held through CPtr); interface thread only.
class GameAnimSequence : public CReferenceCounter
{
public:
    ~GameAnimSequence() override;

    // Draws frame (0 to the count less one; any other draws nothing).
    virtual void Draw(int frame, const FPPoint<int32_t>& at, GameAnimRefreshContext& context) = 0;
    virtual int GetFrameCount() = 0;
    // The map rectangle a frame drawn at the point covers.
    virtual FPRect<int32_t> GetExtent(const FPPoint<int32_t>& at, GameAnimRefreshContext& context) = 0;
};
