/*
 * Turns the results of a run into text: a one-line progress report and the many-line summary. It
 * prints nothing itself; the strings go back to the caller. The summary takes its game figures
 * from one chosen pass, then adds the orders, the file differences and the replay's verdict, with
 * small helpers formatting times, numbers, counts and passes. Fixed labels are padded so that
 * values start after 18 characters, a width that new lines should keep.
 */
#include "headless/HeadlessReport.h"

#include "estab/EstabForce.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>

namespace
{
std::string HeadlessReportTime(std::uint32_t minutes)
{
    return FPDateTime::FromMinutes(minutes).GetDateTimeText();
}

// The format must take exactly one double, since snprintf cannot check it here. Text beyond 63
// characters would be cut, not overrun the buffer.
std::string HeadlessReportFormat(const char* format, double value)
{
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// "fire 80, bombardment 40" for the causes with losses; "none" without.
template <std::size_t N>
std::string HeadlessReportCauses(const std::array<std::int32_t, N>& counts, const std::array<const char*, N>& names)
{
    // Counts and names are matched by index, and sharing N makes arrays of different lengths fail
    // to compile. Their order must still agree.
    std::string text;
    for (std::size_t i = 0; i < N; ++i)
        if (counts[i] != 0)
            text += (text.empty() ? "" : ", ") + std::string(names[i]) + " " + std::to_string(counts[i]);
    return text.empty() ? "none" : text;
}

std::string HeadlessReportPass(const HeadlessGame::Pass& pass)
{
    // The rate is game minutes per second of wall time: 120 minutes in 8 seconds give 15.0. A pass
    // with no measured time shows 0.0 instead of dividing by zero.
    return HeadlessReportTime(pass.startMinutes) + " to " + HeadlessReportTime(pass.endMinutes) + " (" +
           std::to_string(pass.minutesRun) + " minutes, " + std::to_string(pass.ticksRun) + " ticks) in " +
           HeadlessReportFormat("%.1f", pass.wallSeconds) + " s, " +
           HeadlessReportFormat("%.1f", pass.wallSeconds > 0.0 ? static_cast<double>(pass.minutesRun) / pass.wallSeconds
                                                                : 0.0) +
           " minutes per second";
}
} // namespace

std::string HeadlessReport::FormatChecksum(std::int32_t checksum)
{
    char text[16];
    // The cast to unsigned makes a negative checksum print as its 32-bit pattern, so -1 becomes
    // ffffffff. Leading zeros keep the width at eight digits, which fits the buffer with its
    // terminator.
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(static_cast<std::uint32_t>(checksum)));
    return text;
}

std::string HeadlessReport::FormatProgress(const HeadlessGame::Progress& progress)
{
    // "Playing" carries two extra blanks to be as long as "Replaying", so the time stays in the
    // same column in both passes.
    return std::string(progress.replay ? "Replaying" : "Playing  ") + "  " + HeadlessReportTime(progress.gameMinutes) +
           "  " + std::to_string(progress.minutesRun) + "/" + std::to_string(progress.minutesTotal) + " min  " +
           HeadlessReportFormat("%.1f", progress.minutesPerSecond) + " min/s";
}

namespace
{
// "1 order", "2 orders".
std::string HeadlessReportCount(std::int64_t count, const std::string& one, const std::string& many)
{
    // Anything but exactly 1 takes the plural, zero included: "0 orders".
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// How the computer side was commanded; nothing when no side was the computer's.
std::string HeadlessReportComputerCommand(const HeadlessGame::Summary& summary)
{
    // A negative count of tasks marks that there is no computer side; zero is a real value and is
    // reported below.
    if (summary.computerSideTasks < 0)
        return {};
    std::string text = "Computer orders:  by its headquarters (" + summary.computerTopHq + "), ";
    // The side's tasks include those given by the computer plan, so the scenario's own are the
    // difference: 5 tasks with 2 orders leave 3. The lower bound keeps a count from going negative
    // when there are more orders than tasks.
    const std::int32_t scenarioTasks = std::max(0, summary.computerSideTasks - summary.computerOrders);
    if (summary.computerOrders > 0)
        return text + HeadlessReportCount(summary.computerOrders, "order", "orders") + " of " +
               std::filesystem::path(summary.computerPlanFile).filename().string() + " given to it as tasks of the side, beside the scenario's " +
               std::to_string(scenarioTasks) + "\n";
    // Reached only without orders from a plan, so zero here means that the side has no tasks from
    // either source.
    if (scenarioTasks == 0)
        return text + "in standing missions only: the scenario gives the side no tasks\n";
    return text + "planning the scenario's " + HeadlessReportCount(scenarioTasks, "task", "tasks") +
           " of the side\n";
}

// What a side's headquarters planned over the game.
std::string HeadlessReportPlans(const HeadlessGame::SideStanding& side)
{
    // Works from the counts of the plan watch for this side. The line is written even when they
    // are all zero, so both quiet and busy sides can be compared.
    const HeadlessPlanCount& plans = side.plans;
    std::string text = "Plans " + (side.name.empty() ? std::string("?") : side.name) + ": " +
                       HeadlessReportCount(plans.headquarters, "HQ", "HQs") + " planned " +
                       HeadlessReportCount(plans.Missions(), "mission", "missions");
    // The map is ordered by type number, so the types come out in the same order from run to run,
    // not by how often they occur. Without missions the brackets are left out.
    if (!plans.missionsByType.empty()) {
        std::string types;
        for (const auto& [type, count] : plans.missionsByType)
            types += (types.empty() ? "" : ", ") + std::string(GetTaskTypeName(type)) + " " + std::to_string(count);
        text += " (" + types + ")";
    }
    text += ", " + HeadlessReportCount(plans.ordersPassed, "order", "orders") + " passed down";
    // The test also guards the division. The mean is in whole minutes, rounded down: 100 minutes
    // over 3 orders show 33.
    if (plans.ordersPassed > 0)
        text += " (mean delay " + std::to_string(plans.orderDelayMinutes / plans.ordersPassed) + " min)";
    text += ", " + HeadlessReportCount(plans.replans, "replan", "replans") + ", " +
            HeadlessReportCount(plans.counterAttacks, "counter-attack", "counter-attacks") + ", " +
            HeadlessReportCount(plans.withdrawals, "withdrawal", "withdrawals") + ", " +
            HeadlessReportCount(plans.missionsAbandoned, "mission abandoned", "missions abandoned") + "\n";
    return text;
}
} // namespace

// Builds the whole text in the order it is shown. Optional parts test their own data and add
// nothing when it is absent, so a summary without sides, orders or a live pass still gives a valid
// report.
std::string HeadlessReport::FormatSummary(const HeadlessGame::Summary& summary, double wallSeconds)
{
    std::string text;
    text += "Scenario:         " + summary.scenarioName + "\n";
    // The live pass is preferred. When a recording was only replayed there is none, and the
    // figures below come from the replay.
    const HeadlessGame::Pass& reached = summary.live.ran ? summary.live : summary.replay;
    text += "Game time:        " + HeadlessReportTime(reached.endMinutes) + " reached";
    // Explains a game that stopped short of the time asked for. If it reached the scenario's end,
    // that end is named; if it stopped even before that, the game was over. A run that got to its
    // target gets no explanation.
    if (reached.gameOver && reached.endMinutes < reached.targetMinutes)
        text += ", not " + HeadlessReportTime(reached.targetMinutes) + ": " +
                (reached.endMinutes >= reached.scenarioEndMinutes
                     ? "the scenario ends at " + HeadlessReportTime(reached.scenarioEndMinutes)
                     : std::string("the game was over"));
    text += "\n";
    text += "Events executed:  " + std::to_string(reached.eventsRun) + "\n";
    text += "Final checksum:   " + FormatChecksum(reached.finalChecksum) + "\n";
    for (const HeadlessGame::SideStanding& side : reached.sides) {
        // Indexed by result level, 0 for a decisive victory to 4 for a decisive defeat, so the
        // order of the entries matters.
        static const char* const kResults[] = {"decisive victory", "marginal victory", "draw", "marginal defeat",
                                               "decisive defeat"};
        static const char* const kSurrender[] = {"no surrender", "surrender offered", "surrendered"};
        // The levels and states are plain integers, and one outside its table gets a fallback text
        // instead of reading past the array.
        const bool knownLevel = side.resultLevel >= 0 && side.resultLevel <= 4;
        const bool knownState = side.surrenderState >= 0 && side.surrenderState <= 2;
        // Names under 12 characters are padded to line up with the other values: one of 5 gets 7
        // blanks, and a longer name gets a single one. Raw values are fixed-point numbers with
        // 4096 as one, so a meter of 2048 reads +0.50. The three supply figures are ammo, basics
        // and fuel.
        text += "Side " + (side.name.empty() ? std::string("?") : side.name) + ":" +
                std::string(side.name.size() < 12 ? 12 - side.name.size() : 1, ' ') +
                std::to_string(side.victoryPoints) + " victory points, meter " +
                HeadlessReportFormat("%+.2f", side.meterRaw / 4096.0) + ", " +
                (knownLevel ? kResults[side.resultLevel] : "no result") + ", " +
                (knownState ? kSurrender[side.surrenderState] : "unknown surrender state") + ", mean fatigue " +
                HeadlessReportFormat("%.2f", side.meanFatigueRaw / 4096.0) + ", mean morale " +
                HeadlessReportFormat("%.2f", side.meanMoraleRaw / 4096.0) + ", supply delivered " +
                std::to_string(side.suppliedAmmo) + "/" + std::to_string(side.suppliedBasics) + "/" +
                std::to_string(side.suppliedFuel) + ", air sorties " + std::to_string(side.airSorties) + "\n";
        text += "  supply:         " + std::to_string(side.supplyReceived) + " received at entry points, " +
                std::to_string(side.supplyDelivered) + " delivered to units, " + std::to_string(side.supplyLost) +
                " lost on the road, " + std::to_string(side.supplyColumns) + " columns sent\n";
    }
    // How many of each side's scheduled reinforcements have come onto the map.
    for (const HeadlessGame::SideStanding& side : reached.sides)
        text += "Reinforcements " + (side.name.empty() ? std::string("?") : side.name) + ": " +
                std::to_string(side.reinforcementsArrived) + " arrived\n";
    // How many units each side still has on the map, and how many broke up.
    for (const HeadlessGame::SideStanding& side : reached.sides)
        text += "Units " + (side.name.empty() ? std::string("?") : side.name) + ": " +
                std::to_string(side.unitsOnMap) + " on the map, " + std::to_string(side.unitsDisbanded) +
                " disbanded\n";
    if (!reached.sides.empty()) {
        // One blank short of the usual width, because the first side's entry brings its own
        // leading blank. Later sides are joined with a semicolon.
        text += "Losses:          ";
        for (std::size_t i = 0; i < reached.sides.size(); ++i) {
            const HeadlessGame::SideStanding& side = reached.sides[i];
            text += std::string(i == 0 ? " " : "; ") + (side.name.empty() ? std::string("?") : side.name) + " lost " +
                    std::to_string(side.menLost) + " men and " + std::to_string(side.vehiclesLost) + " vehicles";
        }
        text += "\n";
    }
    // What the battle came to for each side: its losses by cause, its units
    // routed and destroyed, its fire, its reports, its supply, its result.
    for (const HeadlessGame::SideStanding& side : reached.sides) {
        // The same table as in the side lines above, local to this loop. A change to the wording
        // or order has to be made in both.
        static const char* const kResults[] = {"decisive victory", "marginal victory", "draw", "marginal defeat",
                                               "decisive defeat"};
        text += "Battle " + (side.name.empty() ? std::string("?") : side.name) + ":\n";
        // The total and the figures by cause are separate counts of the side; nothing here checks
        // that they add up.
        text += "  men lost:       " + std::to_string(side.menLost) + " (" +
                HeadlessReportCauses(side.menLostByCause, HeadlessGame::kPersonnelLossCauses) + ")\n";
        text += "  vehicles lost:  " + std::to_string(side.vehiclesLost) + " (" +
                HeadlessReportCauses(side.vehiclesLostByCause, HeadlessGame::kVehicleLossCauses) + ")\n";
        text += "  units:          " + std::to_string(side.unitsRouted) + " routed (" +
                std::to_string(side.unitsRecovered) + " recovered), " + std::to_string(side.unitsDestroyed) +
                " destroyed\n";
        text += "  fire, reports:  " + std::to_string(side.roundsFired) + " rounds fired, " +
                std::to_string(side.reportsSent) + " reports sent, " + std::to_string(side.supplyDelivered) +
                " supply delivered\n";
        // The range is tested again before the table is read, as in the side lines.
        text += "  result:         " + std::to_string(side.victoryPoints) + " victory points, " +
                (side.resultLevel >= 0 && side.resultLevel <= 4 ? kResults[side.resultLevel] : "no result") + "\n";
    }
    // Left out when a recording was only replayed; its pass then appears further down as
    // "Replayed".
    if (summary.live.ran)
        text += "Played:           " + HeadlessReportPass(summary.live) + "\n";
    if (!summary.orders.empty()) {
        std::size_t inGame = 0;
        std::size_t moved = 0;
        // The two counts are independent: a unit may have its task in the game and still end where
        // it began. "Moved" compares the start and end places, so one that went away and came back
        // is not counted.
        for (const HeadlessGame::OrderOutcome& order : summary.orders) {
            inGame += order.taskInGame ? 1 : 0;
            moved += order.to != order.from ? 1 : 0;
        }
        text += "Orders:           " + std::to_string(summary.orders.size()) + " units ordered, " +
                std::to_string(inGame) + " tasks in the game, " + std::to_string(moved) + " units moved\n";
    }
    // A negative minute means that the later plan was not sent. Zero counts as sent.
    if (summary.laterPlanSentAt >= 0)
        text += "Later orders:     sent after " + std::to_string(summary.laterPlanSentAt) + " game minutes\n";
    text += HeadlessReportComputerCommand(summary);
    // A separate loop over the sides, so that these lines follow the one on the computer's
    // command.
    for (const HeadlessGame::SideStanding& side : reached.sides)
        text += HeadlessReportPlans(side);
    // What the strikes and the shelling did, when the game had any.
    if (const HeadlessGame::FireSupport& fire = reached.fireSupport;
        summary.strikesPlanned > 0 || fire != HeadlessGame::FireSupport{}) {
        // Shown if strikes were planned, even when none was flown, or if some fire support figure
        // differs from its default. A game with neither gets no such line.
        text += "Fire support:     ";
        // Called and planned strikes come from the summary, while the flown ones below come from
        // the pass, so the two numbers need not agree.
        if (summary.strikesPlanned > 0)
            text += std::to_string(summary.strikesCalled) + " of " + std::to_string(summary.strikesPlanned) +
                    " planned strikes called, ";
        text += std::to_string(fire.strikesFlown) + " strikes flown (" + std::to_string(fire.menLostToStrikes) +
                " men and " + std::to_string(fire.vehiclesLostToStrikes) + " vehicles lost to them), " +
                std::to_string(fire.bombardmentSteps) + " bombardment steps (" +
                std::to_string(fire.menLostToBombardment) + " men and " +
                std::to_string(fire.vehiclesLostToBombardment) + " vehicles lost to them)\n";
    }
    // How much the units fought: their fire and bombardment steps.
    text += "Fighting:         " + std::to_string(reached.fighting.fireSteps) + " fire steps, " +
            std::to_string(reached.fighting.bombardmentSteps) + " bombardment steps\n";
    text += "Recording:        " + summary.recording.string() + "\n";
    // Said before the game started, and again here.
    for (const std::string& difference : summary.savedFileDifferences)
        text += "Files:            " + difference + "\n";
    // A second list beside the saved game's differences: these are against the files of the
    // recorded game, and the first of them is offered below as the likely cause of a mismatch.
    for (const std::string& difference : summary.recordedFileDifferences)
        text += "Files:            " + difference + "\n";
    if (summary.replay.ran)
        text += "Replayed:         " + HeadlessReportPass(summary.replay) + "\n";
    std::string verdict;
    // Dereferences the recording fault without a test, so it may be called only for verdicts that
    // come with one: the early end and the damage. The time and tick are how far the replay got,
    // and the byte is the place in the recording.
    const auto fault = [&summary](const char* what) {
        const GameStateRecorder::ReplayEnd& end = *summary.recordingFault;
        return std::string(what) + " at " + HeadlessReportTime(summary.replay.endMinutes) + " (tick " +
               std::to_string(summary.replay.ticksRun) + "): " + end.reason + ", at byte " +
               std::to_string(end.offset) + "; every tick before matched";
    };
    // There is no default case, so a new verdict needs its own branch here, or the line would end
    // after its label.
    switch (summary.verdict) {
    case HeadlessGame::Verdict::NotRun:
        verdict = "not run";
        break;
    case HeadlessGame::Verdict::NotCompared:
        // Neither a match nor a mismatch: checksums made under different rules say nothing about
        // whether the games agree.
        verdict = "not compared: the recording was made by build " + std::to_string(summary.olderChecksumRuleBuild) +
                  ", whose checksums follow an older rule (no sign that the game parted from it)";
        break;
    case HeadlessGame::Verdict::Matches:
        verdict = "matches (every tick's checksum equal)";
        // A nonzero build number qualifies the match: the ticks read were equal, but a recording
        // that was cut short could look complete.
        if (summary.uncheckedEndBuild != 0)
            verdict += "; the recording was made by build " + std::to_string(summary.uncheckedEndBuild) +
                       ", which does not mark where a recording ends: its end cannot be checked (one cut between "
                       "two records reads the same)";
        break;
    case HeadlessGame::Verdict::MatchesToBound:
        // The replay stopped at its bound, so the claim covers the ticks up to that time and no
        // more.
        verdict = "matches up to " + HeadlessReportTime(summary.replay.endMinutes) +
                  ", where it was told to stop (every tick's checksum equal); the rest of the recording was not "
                  "replayed";
        break;
    case HeadlessGame::Verdict::Differs:
        // With a mismatch on record the tick and both checksums are named. Without one the verdict
        // is still a difference, and the time and checksum where the replay ended are given
        // instead.
        if (summary.mismatch)
            verdict = "MISMATCH at tick " + std::to_string(summary.mismatch->tick) + " (recorded " +
                      FormatChecksum(summary.mismatch->recorded) + ", replayed " +
                      FormatChecksum(summary.mismatch->computed) + ")";
        else
            verdict = "MISMATCH: the replay ended at " + HeadlessReportTime(summary.replay.endMinutes) +
                      " with checksum " + FormatChecksum(summary.replay.finalChecksum);
        // The game read other files than the recorded one did.
        if (!summary.recordedFileDifferences.empty())
            verdict += "; the likely cause: " + summary.recordedFileDifferences.front();
        break;
    case HeadlessGame::Verdict::EndsEarly:
        verdict = fault("the recording ENDS EARLY");
        break;
    case HeadlessGame::Verdict::Damaged:
        verdict = fault("the recording is DAMAGED");
        break;
    }
    text += "Replay:           " + verdict + "\n";
    // A written dump takes precedence over an error text. If both are empty no dump is mentioned.
    if (!summary.checksumDump.empty())
        text += "Checksum terms:   " + summary.checksumDump.string() + "\n";
    else if (!summary.checksumDumpError.empty())
        text += "Checksum terms:   not written: " + summary.checksumDumpError + "\n";
    // The time is passed in by the caller and covers the whole run, unlike the seconds given for
    // each pass above.
    text += "Wall time:        " + HeadlessReportFormat("%.1f", wallSeconds) + " s\n";
    return text;
}
