/*
 * Builds a summary of a loaded scenario and carries it through an archive. The one-argument form
 * only decides whether to list human commands alone, then leaves the work to the other.
 */
#include "net/GNScenarioDetails.h"

#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include "net/GNSetupLimits.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

void GNScenarioDetails::Serialize(CPodArchive& archive)
{
    NetFieldLimits::SerializeString(archive, title, NetFieldLimits::kMaxTitleLength);
    NetFieldLimits::SerializeString(archive, description, NetFieldLimits::kMaxDescriptionLength);
    archive.SerializeStorable(length);
    // The count is held to the side limit, as the two texts are to their lengths.
    NetFieldLimits::SerializeVector(archive, sides, GNSetupLimits::kMaxSides);
}

void GNScenarioDetails::ReadFromScenario(const ScenScenario& scenario)
{
    CPodObjectIterator<ScenHumanPlayer> humans(scenario.GetDatabase());
    // An iterator that starts at its end means the database has no human player, so the commands
    // are not narrowed down.
    ReadFromScenario(scenario, !humans.AtEnd());
}

void GNScenarioDetails::ReadFromScenario(const ScenScenario& scenario, bool humanCommandsOnly)
{
    title = scenario.GetName();
    description = scenario.GetBriefing();
    // The last minute counts as played: a start at minute 600 and an end at minute 659 give 659 +
    // 1 - 600 = 60 minutes.
    length = FPDuration(static_cast<std::int32_t>(scenario.GetEndTime().GetMinutes() + 1 -
                                                  scenario.GetStartTime().GetMinutes()));
    for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i) {
        GNSideDescription side;
        // A side number with no side behind it still adds a default description, so the sides
        // after it do not move up.
        if (const ScenSide* scenSide = scenario.GetSide(i))
            side.ReadFromSide(*scenSide, humanCommandsOnly);
        sides.push_back(side);
    }
}
