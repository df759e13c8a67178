#pragma once

#include "anim/GameAnimForceObject.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class GameAnimKeptPicture;
class Win32GameAnimRefreshContext;
struct ForceIconDrawParams;

// The unit object every unit on the map gets: it draws the symbol through
// the renderer of the view's icon style at the size the zoom level suits,
// the outline marker of an old sighting, the location marker of a destroyed
// unit, the footprint outline of a selected one, and on request the
// establishment's range rings and a tinted picture of the footprint, cell
// by cell.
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
    // The footprint radius a unit without one is given for its rings.
    static constexpr int32_t kDefaultRingRadius = 150;

    using GameAnimForceObject::GameAnimForceObject;
    ~Win32GameAnimForce() override;

    // The form for an establishment size code and a zoom level, after the
    // view's autoscale and extended-information settings; codes or levels
    // outside the table draw the normal form.
    static int GetIconForm(int32_t sizeCode, int32_t zoom, bool autoscale, bool extended);
    // The reach of a firepower row by range band: the limit of the band
    // before the first band without fire (0 when the first has none), 3000
    // when every band has fire.
    static int32_t GetMaxRangeOfRow(const std::array<int16_t, 8>& bands);

    void DrawSymbol(GameAnimRefreshContext& context, int flags, int style, bool colourFilter) override;
    void DrawMarker(GameAnimRefreshContext& context) override;
    void DrawAtModelLocation(GameAnimRefreshContext& context, bool selected) override;
    // The outline of the footprint by the view's footprint style: box (0,
    // 1), rounded (2, 3), none for any other.
    void DrawFootprintOutline(Win32GameAnimRefreshContext& context, const ForceIconDrawParams& params);
    // The establishment's reach: indirect fire, anti-armour and
    // anti-personnel fire (each direct one from the footprint's edge), as
    // thin circles; nothing without an establishment.
    void DrawRangeRings(GameAnimRefreshContext& context);
    // The footprint tinted cell by cell with the tiles of the zoom level
    // (own units blue, pictures red), turned with the unit's facing.
    void DrawFootprintTiles(Win32GameAnimRefreshContext& context);

    // The name under a unit's icon where the zoom leaves room for it: the
    // unit's name whole, its long name while it is selected, in the icon's
    // name colour outlined with its fill so it reads on any ground. The
    // context lays the names out after the icons: one that would cover
    // another name or an icon goes over its icon or a line further, or is
    // left out.
    static constexpr int32_t kMaxNameLabelZoom = 4;
    static std::string GetNameLabel(const GameAnimForceData& data, bool selected);
    void DrawNameLabel(Win32GameAnimRefreshContext& context, bool selected);

private:
    // The selected unit's footprint outline as it was last drawn.
    std::unique_ptr<GameAnimKeptPicture> m_footprintPicture;
};

// Every unit object the handlers make comes from here; the caller owns it.
GameAnimForceObject* CreateGameAnimForce(ScenBaseForce* unit, GameAnimManager* manager, std::mutex* stateLock,
                                         const GameAnimForceData::Context& context);
