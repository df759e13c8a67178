#pragma once

#include "foundation/FPPoint.h"

#include <cstdint>
#include <vector>

class GameAnimRefreshContext;

// A route the path tool found, as the selection keeps it until its next
// change: the route's points; the desktop form also draws the cells the
// search visited.
class ToolPathDisplay
{
public:
    explicit ToolPathDisplay(std::vector<FPPoint<std::int32_t>> route) : m_route(std::move(route)) {}
    virtual ~ToolPathDisplay();
    ToolPathDisplay(const ToolPathDisplay&) = delete;
    ToolPathDisplay& operator=(const ToolPathDisplay&) = delete;

    const std::vector<FPPoint<std::int32_t>>& GetRoute() const noexcept { return m_route; }
    // Drawn by the map view after its animation objects; nothing here.
    virtual void Draw(GameAnimRefreshContext& context) { (void)context; }

private:
    std::vector<FPPoint<std::int32_t>> m_route;
};
