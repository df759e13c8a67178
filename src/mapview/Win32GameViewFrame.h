#pragma once

#include "foundation/FPMapViewOptions.h"
#include "mapview/Win32ScenarioViewFrame.h"

#include <string>

class MapOffscreenCache;

// The frame the game document's frame factory makes: no caption, no border,
// one map view of the game's map drawn through the document's tile cache.
// Until the game view with its units takes its place, the view is the plain
// map view and the frame keeps its display options.
class Win32GameViewFrame final : public Win32ScenarioViewFrame
{
public:
    Win32GameViewFrame(std::string documentTitle, MapOffscreenCache* cache);

    Win32MapView* CreateView() override;
    FPMapViewOptions& GetOptions() { return m_options; }

private:
    FPMapViewOptions m_options;
    MapOffscreenCache* m_cache;
};
