/*
 * Carries one player's set-up choices through an archive and then puts them on a human player in
 * the scenario database. Loaded numbers are held to their ranges at once, while the command ID is
 * only proved real when ApplyToScenario looks it up.
 */
#include "net/GNPlayerSettings.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"

#include <limits>

void GNPlayerSettings::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    archive.SerializeInt32(commandID);
    archive.SerializeIntAsByte(skillLevel);
    archive.SerializeIntAsByte(staffSupport);
    archive.SerializeStorable(preferences);
    if (archive.IsLoading()) {
        // The lower end lets -1 through as "no command"; any other ID that names nothing makes
        // ApplyToScenario return null.
        NetFieldLimits::CheckRange(commandID, kNoCommand, std::numeric_limits<std::int32_t>::max());
        NetFieldLimits::CheckRange(skillLevel, 0, GNSetupLimits::kMaxSkillLevel);
        NetFieldLimits::CheckRange(staffSupport, 0, GNSetupLimits::kMaxStaffSupport);
    }
}

ScenHumanPlayer* GNPlayerSettings::ApplyToScenario(CPodDatabase& database) const
{
    // The cast gives null both for a missing object and for one that is not a command.
    auto* command = dynamic_cast<ScenCommand*>(database.GetObject(ScenClassId::kScenCommand, commandID));
    if (command == nullptr)
        return nullptr;
    // Null here means either no player or one that is not human, which is why the player is
    // fetched again below.
    auto* player = dynamic_cast<ScenHumanPlayer*>(command->GetPlayer());
    if (player == nullptr) {
        // A computer player that held the command lets it go.
        if (ScenPlayer* previous = command->GetPlayer())
            previous->SetCommand(nullptr);
        player = new ScenHumanPlayer();
        database.AddObject(player);
        player->SetNameAndCreatePlan(name.c_str());
        // Sets both ends: the player's command and the command's player.
        player->SetCommand(command);
    }
    // Done for new and existing players alike, so applying the settings again updates the same
    // player and adds no second one.
    player->SetName(name.c_str());
    player->SetSkill(skillLevel);
    player->SetStaffSupport(staffSupport);
    return player;
}
