#pragma once

#include "anim/GameAnimCrossingPoints.h"

// The crossing points drawn through the crossing icon set.
class Win32GameAnimCrossingPoints final : public GameAnimCrossingPoints {
public:
    using GameAnimCrossingPoints::GameAnimCrossingPoints;
    ~Win32GameAnimCrossingPoints() override;

protected:
    void DrawCrossingPoint(GameAnimRefreshContext& context, const Crossing& crossing) override;
};
