/*
 * Checks the lookups, system distances and shared icon sets that MapViewGlobals hands out. The
 * distances are kept from the first request on, so what a test sees depends on what ran before it
 * in the same process. The icon sets are single objects, compared by address.
 */
#include "mapview/MapViewGlobals.h"

#include "mapview/SupplyEntryPointIcons.h"
#include "mapview/Win32CrossingPointIcons.h"
#include "mapview/Win32ForceIcons.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QStyleHints>

namespace {

TEST(MapViewGlobalsTest, ActivityTextsByCode)
{
    EXPECT_EQ(MapViewGlobals::GetActivityText(0), L"Smelling the flowers");
    EXPECT_EQ(MapViewGlobals::GetActivityText(1), L"Firing");
    EXPECT_EQ(MapViewGlobals::GetActivityText(2), L"Under Fire");
    EXPECT_EQ(MapViewGlobals::GetActivityText(3), L"Taking Casualties");
    EXPECT_EQ(MapViewGlobals::GetActivityText(4), L"Surrendering");
    // Codes outside 0 to 4 give an empty text, not a failure.
    EXPECT_TRUE(MapViewGlobals::GetActivityText(5).empty());
    EXPECT_TRUE(MapViewGlobals::GetActivityText(-1).empty());
}

TEST(MapViewGlobalsTest, SystemDistancesAreReadOnceAtTheFirstRequest)
{
    QStyleHints* hints = QGuiApplication::styleHints();
    const int before = hints->startDragDistance();
    // The first request has to come before the hint is changed below. Each half is an integer
    // division, so a distance of 11 would give 5.
    const QPoint half = MapViewGlobals::GetDragHalfSize();
    EXPECT_EQ(half, QPoint(before / 2, before / 2));
    const QSize doubleClick = MapViewGlobals::GetDoubleClickSize();
    EXPECT_EQ(doubleClick, QSize(hints->mouseDoubleClickDistance(), hints->mouseDoubleClickDistance()));

    // A later change of the system setting is not seen.
    hints->setStartDragDistance(before + 11);
    EXPECT_EQ(MapViewGlobals::GetDragHalfSize(), half);
    // The hint belongs to the whole application, so it is put back for later tests.
    hints->setStartDragDistance(before);
}

TEST(MapViewGlobalsTest, SingleInstancesStayTheSameAndLoadNothingUntilDrawn)
{
    Win32ForceIcons& icons = MapViewGlobals::GetForceIcons();
    EXPECT_EQ(&icons, &MapViewGlobals::GetForceIcons());
    EXPECT_EQ(icons.GetResourceID(), 1072);
    // No error is recorded because nothing has been loaded yet.
    EXPECT_TRUE(icons.GetError().empty());
    EXPECT_EQ(MapViewGlobals::GetCrossingPointIcons().GetResourceID(), 1076);
    EXPECT_EQ(MapViewGlobals::GetSupplyEntryPointIcons().GetResourceID(), 2406);
    EXPECT_TRUE(MapViewGlobals::GetOpenForceDataWindows().empty());
    EXPECT_TRUE(MapViewGlobals::GetOpenSupplyDataWindows().empty());
}

} // namespace
