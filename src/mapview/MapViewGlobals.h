#pragma once

#include <QPoint>
#include <QSize>

#include <cstdint>
#include <list>
#include <string_view>

class ForceDataWindow;
class SupplyDataWindow;
class SupplyEntryPointIcons;
class Win32CrossingPointIcons;
class Win32ForceIcons;

// What the map view's units share for the whole run: the single icon sets,
// the geometry constants of the icons and the view, the activity texts of the
// unit labels and the lists of open data windows. The program-wide "no point"
// is FPNullPoint (foundation/FPPoint.h).
//
// The objects are made on their first use, on the interface thread, and live
// until the program exits: the system settings they read need the
// application object, which does not exist yet when static objects are made.
class MapViewGlobals
{
public:
    // Space around the map inside the view's extent and scroll range.
    static constexpr QSize kMapMargin{300, 300};
    // Boxes of the traditional force icons.
    static constexpr QSize kLargeIconSize{36, 33};
    static constexpr QSize kSmallIconSize{24, 24};
    static constexpr QSize kTinyIconSize{24, 15};
    // Where the headquarters flag and bridge mark sit inside a large and a small icon.
    static constexpr QPoint kLargeFlagPosition{3, 25};
    static constexpr QPoint kSmallFlagPosition{3, 16};
    // The bitmap font's glyph boxes are relative to this point of the force icon sheet.
    static constexpr QPoint kGlyphOrigin{0, 472};
    // One task icon, and the steps between icons across and down the task icon sheet.
    static constexpr QSize kTaskIconSize{15, 16};
    static constexpr int kTaskIconStepX = 16;
    static constexpr int kTaskIconStepY = 17;

    // The unit-activity codes the modern icons label, 0 (no label) to 4.
    static constexpr std::int32_t kActivityCodeCount = 5;
    // The label of a recent-activity code: "Firing", "Under Fire", "Taking
    // Casualties", "Surrendering" for 1 to 4; "Smelling the flowers" for 0,
    // which is never shown; the empty text for any other code.
    static std::wstring_view GetActivityText(std::int32_t code);

    // The system's double-click rectangle, read once: a later change of the
    // setting is not seen. A drag starts outside it.
    static QSize GetDoubleClickSize();
    // Half the system's drag distance across and down, rounded toward zero; read once.
    static QPoint GetDragHalfSize();

    // The single icon sets. The force icon set loads its sheet on its first drawing.
    static Win32ForceIcons& GetForceIcons();
    static Win32CrossingPointIcons& GetCrossingPointIcons();
    static SupplyEntryPointIcons& GetSupplyEntryPointIcons();

    // The force and supply data windows open now: opening one for an object
    // looks here first; a window leaves its list when it closes.
    static std::list<ForceDataWindow*>& GetOpenForceDataWindows();
    static std::list<SupplyDataWindow*>& GetOpenSupplyDataWindows();
};
