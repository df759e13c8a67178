#pragma once

#include "foundation/FPDuration.h"
#include "pod/CPodFloat.h"
#include "tasks/TaskDoctrine.h"

#include <cstdint>

class FPRouteOutput;
class ScenForceGroupValues;

// A force moving to its task's location: it keeps an eye on its timing
// (taking to the road or hurrying when late, adopting its mission's formation
// and pace when ahead), reacts to contact on the way and holds once there.
class TaskMove final : public TaskDoctrine
{
public:
    TaskMove() = default;

    // The move's own step of the periodic reassessment: 0 carry on, 2 the
    // plan was slipped, 4 the formation or pace changed, or the code of a
    // replanning it handed over to.
    std::int32_t ReassessTask(ScenTask& task) override;
    bool IsAchieved(const ScenTask& task) const override;
    // A move step, or a defend step once there or when it cannot get on; a
    // force that nears its side's exit is sent on to it.
    void ScheduleNextEvent(ScenTask& task) override;

    // The odds (own over enemy strength) at which a force on contact replans
    // its mission to engage, to press on or to probe, and below which it no
    // longer changes its kind of route: one set for a force on time and
    // untroubled, a bolder one for a force late or under pressure.
    struct ContactOdds
    {
        CPodFloat engage;
        CPodFloat press;
        CPodFloat probe;
        CPodFloat avoid;
    };
    static constexpr ContactOdds kUntroubledContact{CPodFloat(4), CPodFloat(2), CPodFloat(0.8), CPodFloat(0.25)};
    static constexpr ContactOdds kPressedContact{CPodFloat(3), CPodFloat(1), CPodFloat(0.25), CPodFloat(0.1)};
    // The rung of that ladder the odds reach: 0 engage, 1 press on, 2 probe,
    // -1 none.
    static std::int32_t ChooseContactRung(CPodFloat odds, const ContactOdds& thresholds);

    // What the force does on meeting the enemy, by the odds against it:
    // press on, replan the mission at one of three rungs, change its kind of
    // route, or hold and face. The thresholds are own over enemy strength.
    // Draws once first, twice more when it waits on attacking subordinates.
    static std::int32_t ReactToContact(ScenTask& task, CPodFloat engageOdds, CPodFloat pressOdds,
                                       CPodFloat probeOdds, CPodFloat avoidOdds);
    // Long-range artillery whose route runs into a threat stops short of it,
    // out of reach of the enemy: 0, or 5 when it replanned.
    static std::int32_t CheckArtilleryRouteThreat(ScenTask& task, const FPRouteOutput& route);
    // One draw against the commander's determination, less for a tired
    // group: whether a late force goes at its fastest.
    static bool WantsToHurry(ScenTask& task);
    // The time the force needs for the task from now; a minute until the
    // plan doctrines estimate movement.
    static FPDuration EstimateNeededTime(ScenTask& task, std::int32_t routeType, std::int32_t planTaskType,
                                         const ScenForceGroupValues* values);
};
