// The document's check of an opened scenario or saved game: problems that
// would make the game meaningless, one text line each.

#include "app/ScenarioDocument.h"

#include "events/ScenReinforcementSchedule.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// Collects the side's tasks, looks for one worth victory points, then sorts the tasks by start
// time and sweeps them to find how far their cover reaches without a gap.
void ValidateSideOrders(const std::string& name, ScenSide& side, const ScenScenario& scenario, bool gameOver,
                        std::vector<std::string>& messages)
{
    const std::string sideName = side.GetName();
    std::vector<const ScenTask*> tasks;
    bool victoryPoints = false;
    for (const CPodIDPtr<ScenTask>& entry : side.GetSideTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        tasks.push_back(task);
        if (const ScenVictoryCondition* condition = task->GetVictoryCondition()) {
            // The cast comes before the addition, so two large values cannot overflow 32 bits.
            // Negative time points can cancel occupation points: 10 and -10 give 0, which does not
            // count.
            const std::int64_t points =
                static_cast<std::int64_t>(condition->GetOccupationPoints()) + condition->GetTimePoints();
            victoryPoints = victoryPoints || points > 0;
        }
    }
    // A side without standing orders is not refused: this game's scenarios
    // may leave a side's orders to its player or to the computer's plan,
    // and the sample battle does so for both sides.
    if (tasks.empty())
        return;
    if (!victoryPoints)
        messages.push_back(name + " - Side '" + sideName + "' does not have any task that has victory points set!");
    // The sweep below depends on start order. Tasks that start together keep the side's own order.
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const ScenTask* a, const ScenTask* b) { return a->GetStartTime() < b->GetStartTime(); });
    const FPDateTime start = tasks.front()->GetStartTime();
    FPDateTime end = tasks.front()->GetEndTime();
    // Grows one covered period from the earliest task. With tasks 08:00-10:00, 09:00-09:30 and
    // 10:01-12:00, the second adds nothing, the third starts no later than 10:01, and the cover
    // reaches 12:00. Had the third begun at 10:02, the sweep would have stopped with the end at
    // 10:00.
    for (std::size_t i = 1; i < tasks.size(); ++i) {
        const ScenTask* task = tasks[i];
        if (!(end < task->GetEndTime()))
            continue;
        // A task may begin in the minute after the last one ends.
        if (end + FPDuration(1) < task->GetStartTime())
            break;
        end = task->GetEndTime();
    }
    // A late start hides the second message, so a side gets at most one of the two. A finished
    // game is excused from covering the period to its end, but not from the check of the start.
    if (scenario.GetStartTime() < start)
        messages.push_back(name + " - Side '" + sideName +
                           "' does not have any task that starts at the beginning of the scenario!");
    else if (end < scenario.GetEndTime() && !gameOver)
        messages.push_back(name + " - Side '" + sideName +
                           "' does not have tasks that cover the whole period of the scenario!");
}

// Looks first for a top force, then for a unit on the map, and consults the reinforcement
// schedules only when neither check has settled the matter. A side with no top force gets that
// single message.
void ValidateSideForces(const std::string& name, ScenSide& side, std::vector<std::string>& messages)
{
    const std::string sideName = side.GetName();
    if (side.GetTopForce() == nullptr) {
        messages.push_back(name + " - Side '" + sideName + "' has no forces at all!");
        return;
    }
    const auto& forces = side.GetForces();
    const bool onMap = std::any_of(forces.begin(), forces.end(), [](const CPodIDPtr<ScenRealForce>& entry) {
        const ScenRealForce* force = entry.Get();
        return force != nullptr && force->GetStatus() == kScenForceOnMap;
    });
    if (onMap)
        return;
    const std::string line = name + " - Side '" + sideName + "' has no units on map at all!";
    bool everyScheduleBringsOne = true;
    bool anySchedule = false;
    // The loop stops at the first schedule without an arrival at the start, so at most one
    // schedule is named, and the general line then follows it. If every schedule has such an
    // arrival, nothing is reported. Entries that resolve to null do not count as schedules, so a
    // side with only those gets the general line alone.
    for (const auto& entry : side.GetReinforcementSchedules()) {
        const ScenReinforcementSchedule* schedule = entry.Get();
        if (schedule == nullptr)
            continue;
        anySchedule = true;
        if (!schedule->HasArrivalAtStart()) {
            messages.push_back(name + " - Side '" + sideName + "' has a Reinfrocment schedule '" +
                               schedule->GetName() + "' that can leave no unit on map at start up!");
            everyScheduleBringsOne = false;
            break;
        }
    }
    if (!anySchedule || !everyScheduleBringsOne)
        messages.push_back(line);
}

// An unset or unresolved establishment ends the check of the unit, so its personnel and its chain
// of command are not reported on until that is put right.
void ValidateForce(const std::string& name, const ScenRealForce& force, std::vector<std::string>& messages)
{
    const std::string head =
        name + " - Unit '" + force.GetName() + "' (ID = " + std::to_string(force.GetObjectID()) + " ) ";
    if (force.GetEstabReference().IsNull()) {
        messages.push_back(head + "has no Establishment!");
        return;
    }
    if (force.IsEstabMissing()) {
        messages.push_back(head + "has an invalid Establishment!");
        return;
    }
    // A destroyed unit may have no personnel left, so zero is a problem only in any other status.
    if (force.GetPersonnel() == 0 && force.GetStatus() != kScenForceDestroyed)
        messages.push_back(head + "has no Personnel!");
    // A chain that loops back on itself in a damaged file is walked once.
    std::vector<const ScenRealForce*> walked{&force};
    // The unit is compared with its whole chain, not just its direct superior, so it can produce
    // one line for each superior it outranks.
    for (const ScenRealForce* superior = force.GetSuperior(); superior != nullptr;
         superior = superior->GetSuperior()) {
        // The unit itself is in the list from the start. In a loop where A's superior is B and B's
        // superior is A, A is compared with B once and the walk stops on coming back to A.
        if (std::find(walked.begin(), walked.end(), superior) != walked.end())
            break;
        walked.push_back(superior);
        if (force.IsSeniorTo(superior))
            messages.push_back(head + "is senior to its organic superior '" + superior->GetName() +
                               "' (ID = " + std::to_string(superior->GetObjectID()) + " ).");
    }
}
} // namespace

// True means that problems were found and added to the messages. A document without a scenario
// also gives false, so that result alone does not show that anything was checked.
bool ScenarioDocument::Validate(std::vector<std::string>& messages)
{
    ScenScenario* scenario = GetScenario();
    return scenario != nullptr && ValidateScenario(*scenario, GetScenarioDatabase(), messages);
}

// Runs three passes, over sides, units and then known enemies, which also sets the order of the
// messages. It is not a read-only check: the last pass replaces establishments that no longer
// resolve, so the scenario can differ afterwards.
bool ScenarioDocument::ValidateScenario(ScenScenario& scenarioObject, CPodDatabase& databaseObject,
                                        std::vector<std::string>& messages)
{
    ScenScenario* scenario = &scenarioObject;
    CPodDatabase* database = &databaseObject;
    // The list may already hold lines from the caller. They are kept, and the result depends only
    // on whether this call added more.
    const std::size_t before = messages.size();
    const std::string name = scenario->GetName();
    const bool gameOver = scenario->IsGameOver();

    for (CPodObjectIterator<ScenSide> it(database); !it.AtEnd(); it.Next()) {
        ScenSide* side = it.Current();
        if (side == nullptr)
            continue;
        ValidateSideOrders(name, *side, *scenario, gameOver, messages);
        ValidateSideForces(name, *side, messages);
        for (const auto& entry : side->GetReinforcementSchedules())
            if (const ScenReinforcementSchedule* schedule = entry.Get())
                schedule->ReportUnitsWithoutLocation(side->GetName(), messages);
    }
    for (CPodObjectIterator<ScenRealForce> it(database); !it.AtEnd(); it.Next())
        if (const ScenRealForce* force = it.Current())
            ValidateForce(name, *force, messages);
    for (CPodObjectIterator<ScenSide> it(database); !it.AtEnd(); it.Next()) {
        ScenSide* side = it.Current();
        if (side == nullptr)
            continue;
        for (const CPodIDPtr<ScenIntelEnemyForce>& entry : side->GetKnownEnemies()) {
            // A picture whose establishment is not set yet is given one when
            // the game starts; only a reference that no longer resolves is
            // a damaged entry.
            ScenIntelEnemyForce* picture = entry.Get();
            if (picture == nullptr || picture->GetEstabReference().IsNull() || !picture->IsEstabMissing())
                continue;
            messages.push_back(name + " - Intel Enemy Unit " + "(ID = " + std::to_string(picture->GetObjectID()) +
                               " ) " + "Establishment reset!");
            // The dead reference is dropped before the guess, because the guess is handed this
            // same picture. The message above has already been recorded by then, so the repair
            // still counts as a problem found.
            picture->SetEstab(nullptr);
            ScenSide* owner = picture->GetOwnerSide();
            // The picture's own side makes the guess; the side whose list holds the picture stands
            // in when no owner is set.
            picture->SetEstab((owner != nullptr ? owner : side)->GuessEnemyEstablishment(picture, nullptr));
        }
    }
    return messages.size() > before;
}
