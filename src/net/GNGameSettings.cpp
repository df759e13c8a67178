/*
 * A single routine both stores and reads back a game's settings, so the order of its calls is the
 * stored layout.
 */
#include "net/GNGameSettings.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

void GNGameSettings::Serialize(CPodArchive& archive)
{
    archive.SerializeIntAsByte(networkGame);
    archive.SerializeIntAsByte(savedGame);
    // Only values just read are checked: a 2 in either flag is refused.
    if (archive.IsLoading()) {
        NetFieldLimits::CheckRange(networkGame, 0, 1);
        NetFieldLimits::CheckRange(savedGame, 0, 1);
    }
    archive.SerializeStorable(options);
    archive.SerializeInt32(randomSeed);
    NetFieldLimits::SerializeVector(archive, players, GNSetupLimits::kMaxPlayers);
}
