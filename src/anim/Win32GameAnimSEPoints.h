#pragma once

#include "anim/GameAnimSupplyEntryPoint.h"

// The supply entry points drawn through the entry point icon set.
class Win32GameAnimSEPoints final : public GameAnimSupplyEntryPoint {
public:
    using GameAnimSupplyEntryPoint::GameAnimSupplyEntryPoint;
    ~Win32GameAnimSEPoints() override;

protected:
    void DrawEntryPoint(GameAnimRefreshContext& context, const EntryPoint& point) override;
};
