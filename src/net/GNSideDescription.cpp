/*
 * Builds and serializes the description of one scenario side. ReadFromSide takes the side's name,
 * turns each schedule kind from GNSideOptions into a display name and walks the command trees into
 * a flat list. Serialize passes the same three members through the archive, with a limit on each
 * string and count.
 */
#include "net/GNSideDescription.h"

#include "net/GNSideOptions.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenReinforcementKindName.h"
#include "scenario/ScenSide.h"

#include <functional>

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"

void GNSideDescription::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, name, NetFieldLimits::kMaxNameLength);
    NetFieldLimits::SerializeStringVector(archive, reinforcementScheduleNames, GNSetupLimits::kMaxScheduleKinds,
                                          NetFieldLimits::kMaxNameLength);
    NetFieldLimits::SerializeVector(archive, commands, GNSetupLimits::kMaxCommandsPerSide);
}

std::string GNSideDescription::ReinforcementScheduleName(const ScenSide& side, std::int32_t kind)
{
    return ScenReinforcementKindName(side, kind, "No Reinforcements");
}

void GNSideDescription::ReadFromSide(const ScenSide& side, bool humanCommandsOnly)
{
    // The name is replaced but both lists are appended to, so fill a newly made description.
    // Schedule names keep the order of the kinds, so position i matches index i in GNSideOptions.
    name = side.GetName();
    for (std::int32_t kind : GNSideOptions::AvailableReinforcementKinds(side))
        reinforcementScheduleNames.push_back(ReinforcementScheduleName(side, kind));

    // The tree from each top command of the side (object-ID order), a command
    // before its subordinates in the side's order. A chain that loops back
    // on itself in a damaged file is walked once.
    std::vector<const ScenCommand*> walked;
    // Held in a std::function so that the lambda can call itself.
    std::function<void(const ScenCommand&, std::int32_t)> walk = [&](const ScenCommand& command, std::int32_t depth) {
        for (const ScenCommand* seen : walked)
            if (seen == &command)
                return;
        walked.push_back(&command);
        // A skipped command still has its subordinates visited: with human A over non-human B over
        // human C, the list holds A at depth 0 and C at depth 2.
        if (!humanCommandsOnly || dynamic_cast<const ScenHumanPlayer*>(command.GetPlayer()) != nullptr) {
            GNCommandDescription description;
            description.ReadFromCommand(command, depth);
            commands.push_back(description);
        }
        for (const auto& sub : command.GetSubcommands())
            if (const ScenCommand* subcommand = sub.Get())
                walk(*subcommand, depth + 1);
    };
    for (CPodObjectIterator<ScenCommand> it(side.GetDatabase()); !it.AtEnd(); it.Next()) {
        const ScenCommand* command = it.Current();
        if (command != nullptr && command->GetSide() == &side && command->GetParent() == nullptr)
            walk(*command, 0);
    }
}
