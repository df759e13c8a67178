/*
 * Keeps the map view's shared objects as function-local statics, each built when its getter is
 * first called. The icon sets and window lists are returned by reference, so a change made by one
 * caller is seen by the others. The double-click and drag distances come from Qt's style hints and
 * are returned as copies.
 */
#include "mapview/MapViewGlobals.h"

#include "mapview/SupplyEntryPointIcons.h"
#include "mapview/Win32CrossingPointIcons.h"
#include "mapview/Win32ForceIcons.h"

#include <QGuiApplication>
#include <QStyleHints>

#include <array>

namespace
{
constexpr std::array<std::wstring_view, MapViewGlobals::kActivityCodeCount> kMapViewActivityTexts = {
    L"Smelling the flowers", L"Firing", L"Under Fire", L"Taking Casualties", L"Surrendering"};
constexpr std::wstring_view kMapViewNoActivityText = L"";

// The system's distance in pixels; Qt's own default without an application.
int MapViewDoubleClickDistance()
{
    return QGuiApplication::instance() ? QGuiApplication::styleHints()->mouseDoubleClickDistance() : 5;
}

int MapViewDragDistance()
{
    return QGuiApplication::instance() ? QGuiApplication::styleHints()->startDragDistance() : 10;
}
} // namespace

std::wstring_view MapViewGlobals::GetActivityText(std::int32_t code)
{
    // Checked before the cast, which would turn -1 into a huge index.
    if (code < 0 || code >= kActivityCodeCount)
        return kMapViewNoActivityText;
    return kMapViewActivityTexts[static_cast<std::size_t>(code)];
}

QSize MapViewGlobals::GetDoubleClickSize()
{
    // The first call decides: made before the application object exists, it fixes the size at 5 x
    // 5 for the run.
    static const QSize size(MapViewDoubleClickDistance(), MapViewDoubleClickDistance());
    return size;
}

QPoint MapViewGlobals::GetDragHalfSize()
{
    // Integer division: distances of 10 and 11 both give 5.
    static const QPoint half(MapViewDragDistance() / 2, MapViewDragDistance() / 2);
    return half;
}

Win32ForceIcons& MapViewGlobals::GetForceIcons()
{
    static Win32ForceIcons icons;
    return icons;
}

Win32CrossingPointIcons& MapViewGlobals::GetCrossingPointIcons()
{
    static Win32CrossingPointIcons icons;
    return icons;
}

SupplyEntryPointIcons& MapViewGlobals::GetSupplyEntryPointIcons()
{
    static SupplyEntryPointIcons icons;
    return icons;
}

std::list<ForceDataWindow*>& MapViewGlobals::GetOpenForceDataWindows()
{
    // The list holds bare pointers and deletes nothing, so an entry must be taken out before its
    // window is destroyed.
    static std::list<ForceDataWindow*> windows;
    return windows;
}

std::list<SupplyDataWindow*>& MapViewGlobals::GetOpenSupplyDataWindows()
{
    static std::list<SupplyDataWindow*> windows;
    return windows;
}
