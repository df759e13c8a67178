// The assault task of a single-axis attack and the choice of where it goes in.

#include "plandoctrine/PlanAttack.h"

#include "forces/ScenRealForce.h"
#include "foundation/FPRatingScale.h"
#include "intel/FPRouteOutput.h"
#include "plandoctrine/AttackOption.h"
#include "plandoctrine/AttackOptionLess.h"
#include "planning/ScenMissionPlan.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
const FPDuration kAssaultMinute = FPDuration::FromMinutes(1);
// A timed assault must have this long from its H-hour, counting the first minute, before the final
// reorganisation begins.
const FPDuration kAssaultWindow = FPDuration::FromMinutes(15);
// Shortfalls of a year or more are no real candidates for a later start.
const FPDuration kAssaultLongestShortfall = FPDuration::FromMinutes(365 * 1440);
constexpr std::int32_t kAssaultRole = 3;
constexpr CPodFloat kAssaultPriority = CPodFloat(5);
// These are band indexes in the order the scale below lists them, so the harder band has the lower
// number. Reordering the scale would turn the shift round.
constexpr std::int32_t kAssaultBandMax = 0;
constexpr std::int32_t kAssaultBandMin = 2;

// The assault's losses and aggression move between three bands, "Max"
// first; an Attack presses one band harder, a Probe holds one band back.
const FPRatingScale& AssaultThresholdScale()
{
    static const FPRatingScale scale(71, 100, "Max", 31, 70, "Normal", 0, 30, "Minimum");
    return scale;
}

// The result is the middle of the new band, so the exact level is lost. From "Normal", index 1,
// harder gives max(0, 0), which is "Max". From "Max" it gives max(0, -1), so the band stays but
// the level still moves to its middle.
CPodFloat AssaultShiftBand(CPodFloat level, bool harder)
{
    const FPRatingScale& scale = AssaultThresholdScale();
    const int band = scale.FindBand(level);
    const int shifted = harder ? std::max(kAssaultBandMax, band - 1) : std::min(kAssaultBandMin, band + 1);
    return scale.GetBandMidpoint(shifted);
}
} // namespace

// Sets the assault's times first, because the attack options are built within them, then picks a
// route. On failure the assault task stays in assaultTask for a later call. dropFinalReorg is only
// ever raised here, so the caller must clear it beforehand.
std::int32_t PlanAttack::PlanAssaultTask(ScenMissionPlan& plan, CPtr<ScenTask>& assaultTask, ScenTask& finalReorgTask,
                                         AttackOption& option, bool& attackFromPosition, bool& dropFinalReorg)
{
    ScenRealForce* subject = plan.GetPlanSubject();
    ScenTask* mission = plan.GetMissionTask();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const ScenForceGroupValues* values = mission != nullptr ? mission->GetForceGroupValues(false) : nullptr;
    if (subject == nullptr || mission == nullptr || scenario == nullptr || values == nullptr)
        return AbandonReason::kNoValidRoute;
    const FPDateTime now = scenario->GetCurrentTime();
    FPDateTime hHour = mission->GetHHour();
    const bool waiting = mission->IsWaitingForHHour();
    const FPPoint<std::int32_t> objective = mission->GetLocation();

    // A task from an earlier call is reused with its thresholds as they are. Shifting the bands
    // again on each call would push them further every time.
    if (assaultTask.Get() == nullptr) {
        ScenTask* created = CreateListedTask(plan, *subject, TaskType::kAssault);
        if (created == nullptr)
            return AbandonReason::kNoValidRoute;
        assaultTask = created;
        created->SetPlanTaskType(kAssaultRole);
        created->SetLocation(objective);
        // The mission's thresholds must be copied before the shifts below, which read the losses
        // and aggression from the new task itself.
        created->CopyThresholdsFrom(*mission, false);
        created->SetMoveRate(0);
        created->SetRouteType(RouteType::kShortest);
        // Any mission type other than Attack takes the milder shift.
        const bool harder = mission->GetType() == TaskType::kAttack;
        created->SetLosses(AssaultShiftBand(created->GetLosses(), harder));
        created->SetAggro(AssaultShiftBand(created->GetAggro(), harder));
        created->SetPriority(kAssaultPriority);
        created->CopyFormationFrom(*mission, true, false, nullptr, nullptr);
    }
    ScenTask& assault = *assaultTask;

    // The assault goes in between the mission's start and the final
    // reorganisation; a timed assault that would run into that takes the
    // reorganisation's time instead.
    FPDateTime earliest = std::max(now + kAssaultMinute, mission->GetStartAtTime());
    FPDateTime latest = finalReorgTask.GetStartTime() - kAssaultMinute;
    // When time is short the start is pulled back to the latest moment, so the window may shrink
    // to nothing but never turns round.
    earliest = std::min(latest, earliest);
    FPDateTime start = earliest;
    if (waiting) {
        // The H-hour may only move later, to the earliest possible start.
        hHour = std::max(hHour, start);
        start = hHour;
        // With a reorganisation at 10:00 the latest time is 9:59. An H-hour of 9:45 plus 14
        // minutes just fits; 9:46 reaches 10:00 and takes the reorganisation's time.
        if (hHour + kAssaultWindow - kAssaultMinute > latest) {
            latest = finalReorgTask.GetEndTime();
            dropFinalReorg = true;
        }
    } else {
        hHour = earliest;
    }
    assault.SetStartTimeAfter(start);
    assault.SetEndTimeAfter(latest);
    assault.SetHHourClamped(hHour);
    assault.SetStartAtClamped(hHour);

    // A point given with the mission fixes the way in, so no standoff is worked out and no options
    // are compared.
    if (mission->GetAuxiliaryPoint() != FPNullPoint) {
        const std::int32_t result = PlanOptionThroughGivenPoint(plan, option, earliest, latest, kAssaultFrontageShare);
        if (result != AbandonReason::kNotAbandoned)
            return result;
    } else {
        const std::int32_t standoff = GetAssaultStandoff(*subject, objective, *values);
        const std::int32_t distance = subject->GetLocation().DistanceTo(objective);
        // A standoff of 800 with the objective 600 away means the subject is already close enough.
        // If the direct attack fails, the flag is cleared and the search for options below takes
        // over.
        if (attackFromPosition || standoff >= distance) {
            attackFromPosition = true;
            if (BuildDirectAttackOption(plan, option, earliest, latest, kAssaultFrontageShare) !=
                AbandonReason::kNotAbandoned)
                attackFromPosition = false;
        }
        if (!attackFromPosition) {
            std::vector<AttackOption> options(kOptionCount);
            const std::int32_t result =
                BuildAttackOptions(plan, options, standoff, earliest, latest, kAssaultFrontageShare);
            if (result == AbandonReason::kLackOfTime) {
                // The rescheduling starts from the option that misses by least.
                const AttackOption* least = nullptr;
                // The options vanish with this block, so the nearest miss is copied out to the
                // caller. If none qualifies, option stays unchanged.
                for (const AttackOption& candidate : options)
                    if (candidate.GetRejectReason() == AbandonReason::kLackOfTime &&
                        candidate.GetTimeShortfall() < kAssaultLongestShortfall &&
                        (least == nullptr || candidate.GetTimeShortfall() < least->GetTimeShortfall()))
                        least = &candidate;
                if (least != nullptr)
                    option = *least;
                return result;
            }
            if (result != AbandonReason::kNotAbandoned)
                return result;
            // A single viable option needs no scoring.
            if (CountViableOptions(options) == 1) {
                option = *std::find_if(options.begin(), options.end(),
                                       [](const AttackOption& candidate) { return !candidate.IsRejected(); });
            } else {
                // The scores must be in place before the sort, which brings the chosen option to
                // the front.
                ScoreAttackOptions(plan, options, *values);
                std::sort(options.begin(), options.end(), AttackOptionLess());
                option = options.front();
            }
            // The assault faces from the first point of its route towards the objective, and
            // automatic facing is turned off to keep it so. The other two ways in leave the facing
            // alone.
            const FPRouteOutput& route = option.GetAssaultRoute();
            if (route.HasRoute()) {
                assault.SetFacing(route.GetPoints().front().BearingTo(objective));
                assault.SetFacingAuto(false);
            }
        }
    }
    // Reached only on success. If the mission's formation is unspecified, BuildAttackPlan later
    // lets the doctrine choose one.
    assault.SetFormationType(mission->GetFormationType());
    return AbandonReason::kNotAbandoned;
}
