/*
 * Puts a side's scheduled reinforcements into their waiting state and later brings them onto the
 * map. StartReinforcements marks the forces and activates each reinforcement;
 * StartDueReinforcements then places those whose event falls on the given time. Both work from a
 * freshly collected list of the side's schedule.
 */
#include "scenario/ScenScenario.h"

#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementEvent.h"
#include "events/ScenReinforcementSchedule.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPtr.h"
#include "scenario/ScenSide.h"

#include <vector>

namespace
{
// Returns a separate list, so the callers' loops do not walk the schedule's own container while
// they change reinforcements. A side without a schedule gives an empty list, and entries that
// resolve to null are dropped.
std::vector<ScenReinforcement*> ScenScenarioScheduledReinforcements(ScenSide& side)
{
    std::vector<ScenReinforcement*> reinforcements;
    if (const ScenReinforcementSchedule* schedule = side.GetReinforcementScheduleReference().Get())
        for (const CPodIDPtr<ScenReinforcement>& entry : schedule->GetReinforcements())
            if (ScenReinforcement* reinforcement = entry.Get())
                reinforcements.push_back(reinforcement);
    return reinforcements;
}
} // namespace

void ScenScenario::StartReinforcements(ScenSide& side)
{
    const std::vector<ScenReinforcement*> reinforcements = ScenScenarioScheduledReinforcements(side);
    // Every head waits first, so that a subordinate with an arrival of its
    // own stays out of its superior's arriving group.
    for (ScenReinforcement* reinforcement : reinforcements)
        if (ScenRealForce* force = reinforcement->GetForce())
            force->SetStatus(kScenForceReinforcement);
    for (ScenReinforcement* reinforcement : reinforcements)
        reinforcement->Activate();
}

void ScenScenario::StartDueReinforcements(ScenSide& side, FPDateTime time)
{
    for (ScenReinforcement* reinforcement : ScenScenarioScheduledReinforcements(side)) {
        const CPtr<ScenReinforcementEvent> event(reinforcement->GetEvent());
        // The time must match exactly: an event set for minute 600 is passed over by a call for
        // minute 601. The null test comes first because GetTime is called through the event.
        if (event == nullptr || reinforcement->GetKind() == kScenReinforcementNeverArrives || event->GetTime() != time)
            continue;
        event->PlaceOnMap();
        // The local event pointer was taken before this unlinking, since Cancel is still called
        // through it.
        reinforcement->ClearEvent();
        event->Cancel();
    }
}
