#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

class GameAnimForceData;

// What the pointer resting on units of the map tells the player, unit by
// unit: the name as the unit's label gives it, what kind of unit it is with
// the size marker of its echelon, and then for an own unit its task and
// strength, for an enemy only what the side's picture of it holds (how old
// and how reliable the sighting is, the strength it is thought to have).
// Composed from the display records alone, which the caller reads on the
// interface thread under the animation manager's lock; never from the model.
class GameAnimForceToolTip final
{
public:
    // A stack of more units lists this many and counts the rest.
    static constexpr std::size_t kMostUnitsListed = 6;

    // Rich text for the units, the topmost first; empty for none.
    static QString Compose(const std::vector<const GameAnimForceData*>& units);
    // One unit's part of it.
    static QString DescribeUnit(const GameAnimForceData& data);
    // The size marker a symbol draws (its number in the icon), written as
    // the echelon's letters or dots; empty for a number out of range.
    static QString GetSizeMarkerText(std::int32_t sizeMarker);
};
