#pragma once

#include "foundation/FPMapViewOptions.h"
#include "mapview/Win32ScenarioViewFrame.h"

#include <functional>
#include <string>

class MapOffscreenCache;

// The frame the game document's frame factory makes: no caption, no border,
// one map view of the game's map drawn through the document's tile cache.
// The frame keeps the view's display options; the view itself comes from the
// maker the document gives (the game view with its units), or is the plain
// map view without one.
class Win32GameViewFrame final : public Win32ScenarioViewFrame
{
public:
    // Makes the view on the frame's options, bound to the game.
    using ViewMaker = std::function<Win32MapView*(FPMapViewOptions* options)>;

    Win32GameViewFrame(std::string documentTitle, MapOffscreenCache* cache, ViewMaker maker = {});

    Win32MapView* CreateView() override;
    FPMapViewOptions& GetOptions() { return m_options; }

private:
    FPMapViewOptions m_options;
    MapOffscreenCache* m_cache;
    ViewMaker m_maker;
};
