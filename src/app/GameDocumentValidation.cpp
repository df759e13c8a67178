// The refusal of a file that cannot be played, and the texts of the
// after-action summary of a finished game.

#include "app/DeveloperDump.h"
#include "app/GameDocument.h"
#include "app/GameStartupException.h"
#include "app/GameSummary.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPSystem.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenPlayer.h"
#include "scenario/ScenReinforcementKindName.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <string>
#include <vector>

namespace
{
// Options 0 to 3 index the table, so its order must match the scenario's numbering. Any other
// value gives an empty text, and the summary line then ends after "Weather: ".
const char* ValidationWeatherName(std::int32_t option)
{
    static const char* const names[] = {"Better Weather", "Worse Weather", "Seasonal Weather", "Historical Weather"};
    return option >= 0 && option < 4 ? names[option] : "";
}

// The levels don't run from least to most: 0 is normal, 1 more and 2 less. Keep that order when
// editing the table.
const char* ValidationSupplyName(std::int32_t level)
{
    static const char* const names[] = {"Normal Supply", "More Supply", "Less Supply"};
    return level >= 0 && level < 3 ? names[level] : "";
}

std::string ValidationReinforcementName(const ScenSide& side)
{
    // A side with no schedules reads "None" whatever its reinforcement kind says, so this test
    // comes before the kind is looked up.
    if (const_cast<ScenSide&>(side).GetReinforcementSchedules().GetSize() == 0)
        return "None";
    return ScenReinforcementKindName(side, side.GetReinforcementKind(), "None");
}

// Follows the side's top force to its command and on to that command's player. A null at any step
// gives an empty name instead of a crash.
std::string ValidationCommandingPlayer(const ScenSide& side)
{
    const ScenRealForce* top = side.GetTopForce();
    const ScenCommand* command = top != nullptr ? top->GetCommand() : nullptr;
    const ScenPlayer* player = command != nullptr ? command->GetPlayer() : nullptr;
    return player != nullptr ? player->GetName() : std::string();
}
} // namespace

std::string GameDocument::ComposeValidationRefusal(const std::vector<std::string>& messages)
{
    // Only a count of exactly one takes the singular. The heading's own line break plus the one
    // before each message leaves a blank line above the first reason and none trailing after the
    // last.
    std::string text = std::string("This scenario cannot be played for the following ") +
                       (messages.size() == 1 ? "reason:\n" : "reasons:\n");
    for (const std::string& message : messages)
        text += "\n" + message;
    return text;
}

void GameDocument::ReportValidation()
{
    std::vector<std::string> messages;
    // Validate returns true when it has found problems, so false is the playable case.
    if (!Validate(messages))
        return;
    // The report has to be written before the throw, which leaves the function.
    WriteDumpErrorReport(GetScenario(), messages);
    FPBeep();
    throw GameStartupException(ComposeValidationRefusal(messages));
}

// Each bound belongs to the label above it: a factor of exactly 1/4 is "Partial", 1/2 is
// "Regular", 3/4 is "Realistic", and 1 or more is "Painfully Realistic". The tests rely on running
// in ascending order.
const char* GameDocument::GetOrdersDelayLabel(CPodFloat factor)
{
    if (factor < CPodFloat::FromRatio(1, 4))
        return "None";
    if (factor < CPodFloat::FromRatio(1, 2))
        return "Partial";
    if (factor < CPodFloat::FromRatio(3, 4))
        return "Regular";
    if (factor < CPodFloat(1))
        return "Realistic";
    return "Painfully Realistic";
}

void GameDocument::ComposeGameSummary(GameSummary& summary)
{
    ScenScenario* scenario = GetScenario();
    if (scenario == nullptr)
        return;
    // The text is appended to whatever the summary already holds, whereas the side statistics are
    // cleared and refilled below.
    std::string& text = summary.summaryText;
    // Each time's text is taken before the next is made: they share one
    // buffer. One to a line, so that the report's column never breaks a date.
    text += "Start: " + scenario->GetStartTime().GetDateTimeText() + "\n";
    text += "End: " + scenario->GetEndTime().GetDateTimeText() + "\n";
    text += std::string("Weather: ") + ValidationWeatherName(scenario->GetWeatherOption()) + "\n";
    text += std::string("Orders Delay: ") + GetOrdersDelayLabel(scenario->GetOrdersDelay()) + "\n\n";
    text += "Ended At: " + scenario->GetCurrentTime().GetDateTimeText() + "\n\n";
    // With no local side, the result and side texts keep the values the caller passed in.
    if (const ScenSide* local = GetSide()) {
        std::string title;
        local->GetResultMessage(title, summary.resultText);
        summary.sideText = title;
    }
    summary.sideStatistics.clear();
    for (const auto& entry : scenario->GetSides()) {
        ScenSide* side = entry.Get();
        // Null entries are skipped, so a position in the statistics need not equal the position in
        // the scenario's list of sides.
        if (side == nullptr)
            continue;
        ScenSideStatistics statistics;
        side->FillStatistics(statistics);
        summary.sideStatistics.push_back(statistics);
        text += side->GetName() + ": " + ValidationCommandingPlayer(*side) + "\n";
        text += "Reinforcements: " + ValidationReinforcementName(*side) + "\n";
        text += std::string("Supplies: ") + ValidationSupplyName(side->GetSupplyLevel()) + "\n\n";
    }
}
