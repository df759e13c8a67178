#pragma once

#include "foundation/FPSubject.h"

#include <cstdint>

// The one program-wide subject on which the map views announce what other
// windows follow: the overview map, the tool bars, the option tabs.
class MapViewNotifier final : public FPSubject
{
public:
    // Data: the view.
    static constexpr std::int32_t kVisibleAreaMoved = 569001;
    static constexpr std::int32_t kZoomChanged = 569002;
    static constexpr std::int32_t kFrameDeactivated = 569003;
    static constexpr std::int32_t kViewActivated = 569004;
    // Data: the options (grid switched) or the view (options taken over).
    static constexpr std::int32_t kDisplayOptionChanged = 569005;

    // Made on first use, on the interface thread, and kept for the run.
    static MapViewNotifier& Get();

private:
    MapViewNotifier() = default;
};
