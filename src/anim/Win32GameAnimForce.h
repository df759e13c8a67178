#pragma once

#include "anim/GameAnimForceObject.h"

class Win32GameAnimRefreshContext;
struct ForceIconDrawParams;

// The unit object every unit on the map gets: it draws the symbol through
// the renderer of the view's icon style at the size the zoom level suits,
// and the outline marker of an old sighting.
class Win32GameAnimForce final : public GameAnimForceObject
{
public:
    // Drawing forms of the icon size table.
    static constexpr int kFormNormal = 0;
    static constexpr int kFormSmall = 1;
    static constexpr int kFormTiny = 2;
    static constexpr int kFormLargeExtended = 3;
    static constexpr int kFormSmallExtended = 4;
    static constexpr int kFormNone = 5;

    using GameAnimForceObject::GameAnimForceObject;
    ~Win32GameAnimForce() override;

    // The form for an establishment size code and a zoom level, after the
    // view's autoscale and extended-information settings; codes or levels
    // outside the table draw the normal form.
    static int GetIconForm(int32_t sizeCode, int32_t zoom, bool autoscale, bool extended);

    void DrawAtModelLocation(GameAnimRefreshContext& context, bool selected) override;

protected:
    void DrawSymbol(GameAnimRefreshContext& context, int flags, int style, bool colourFilter) override;
    void DrawMarker(GameAnimRefreshContext& context) override;

private:
    void DrawFootprintOutline(Win32GameAnimRefreshContext& context, const ForceIconDrawParams& params);
};

// Every unit object the handlers make comes from here; the caller owns it.
GameAnimForceObject* CreateGameAnimForce(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const ScenSide* playerSide);
