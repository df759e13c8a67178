// A unit's immediate answer to its tactical situation: what it sees of the
// enemy, what hit it in the last minute (direct fire, shells, aircraft),
// threats on its way and the nearest enemy in contact. It does one thing:
// fire, halt and turn, go to ground, or fall back; most answers also bring
// its next reassessment forward.

#include "tasks/TaskDoctrine.h"

#include "allocation/ComputeForceAggression.h"
#include "allocation/RelativeFirepowerAgainst.h"
#include "allocation/ThreatLevelAt.h"
#include "estab/EstabForce.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenRoute.h"
#include "intel/ScenVisibleThreats.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
// Floor for the reach in step 1. With a useful range of 40 the reach becomes 100, so an enemy at
// 99 counts and one at 100 does not.
constexpr std::int32_t kReactMinimumReach = 100;
// Slack added to both radii in step 7: radii of 150 and 200 make contact out to 400 inclusive.
constexpr std::int32_t kReactContactMargin = 50;
constexpr CPodFloat kReactShakenLow = CPodFloat(0.05);
constexpr CPodFloat kReactShakenHigh = CPodFloat(0.95);

// How much more readily a unit in each rout state is shaken.
CPodFloat ReactRoutFactor(std::int32_t rout)
{
    // Multiplies the unit's want of aggression. At aggression 0.8 a normal unit has a chance of
    // 0.2 of being shaken by an enemy, a routing one 0.6. Each recovery state keeps the factor of
    // the state it recovers from.
    switch (rout) {
    case kScenRoutHalted:
        return CPodFloat(1.5);
    case kScenRoutRetreating:
    case kScenRoutRetreatRecovery:
        return CPodFloat(2);
    case kScenRoutRouting:
    case kScenRoutRoutRecovery:
        return CPodFloat(3);
    default:
        return CPodFloat(1);
    }
}

// The chance a unit in each rout state looks to fire at all.
CPodFloat ReactFireChance(const ScenTask& task, std::int32_t rout)
{
    switch (rout) {
    case kScenRoutNormal: {
        // A determined march does not stop to shoot.
        const std::string& band = GetTaskAggroScale().GetLabel(task.GetAggro());
        if (task.GetType() == TaskType::kMove && (band == "GungHo" || band == "Fanatic"))
            return CPodFloat(0);
        return CPodFloat(1);
    }
    case kScenRoutHalted:
        return CPodFloat(1);
    case kScenRoutRetreating:
        return CPodFloat(0.3);
    case kScenRoutRouting:
        return CPodFloat(0.1);
    case kScenRoutRetreatRecovery:
        return CPodFloat(0.8);
    case kScenRoutRoutRecovery:
        return CPodFloat(0.4);
    default:
        return CPodFloat(0);
    }
}

bool ReactIsRecent(FPDateTime time, FPDateTime now)
{
    // Unset and zero times are ruled out first, so a unit never hit does not count as hit. Whole
    // minutes are compared: a hit in minute 10 is recent in minutes 10 and 11, but not in 12.
    return time.IsSet() && time > FPZeroDateTime &&
           std::int64_t{now.GetMinutes()} - std::int64_t{time.GetMinutes()} <= 1;
}

void ReactGoToGround(ScenTask& task)
{
    // Charges the fuel of a defending minute and posts the defend event. It alters neither facing
    // nor rout state, so callers that want the unit halted also call TurnToFaceThreat.
    TaskDoctrine::ConsumeFuel(task);
    TaskDoctrine::PostDefendEvent(task);
}

// The point the unit steps to next: its step position, else its next one.
FPPoint<std::int32_t> ReactPointAhead(ScenTask& task)
{
    FPPoint<std::int32_t> point = task.GetStepPosition();
    // The route's own next position may be null too, so callers test the result before asking for
    // the threat there.
    if (point == FPNullPoint)
        point = task.GetRoute().GetNextPosition();
    return point;
}
} // namespace

// The steps run in order and the first answer ends the call: true means the unit has acted, false
// that no answer was given. Draws sit last in their conditions, so moving a test changes how many
// are taken from the shared generator and thus every later result.
bool TaskDoctrine::ReactToThreats(ScenTask& task)
{
    ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || estab == nullptr || scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    const std::int32_t type = task.GetType();
    const FPPoint<std::int32_t> here = force->GetLocation();
    const std::int32_t rout = force->GetRoutStatus();
    const CPodFloat stress = force->GetStress();
    CPodFloat aggression;
    ComputeForceAggression(aggression, force, &task);
    // Its reach: out to where its fire falls below half of its best.
    const std::int32_t reachArmour = estab->GetAArmUsefulRange(CPodFloat(0.5));
    const std::int32_t reachPersonnel = estab->GetAPerUsefulRange(CPodFloat(0.5));

    ScenVisibleThreats& visible = force->GetVisibleThreats();
    // Sorted before the enemies are collected because order counts below: step 1 stops at the
    // first enemy that shakes the unit, and step 7 gives a tie to the first.
    visible.Sort();
    std::vector<ScenIntelEnemyForce*> threats;
    visible.GetThreatEnemies(threats);

    // Step 1: enemies in reach across its way.
    bool shaken = false;
    if (!threats.empty() && (type == TaskType::kMove || type == TaskType::kAssault)) {
        // Recovering units keep this facing as their heading; the other states replace it with the
        // way they are actually moving.
        CPodFloat heading = force->GetFacing();
        if (rout == kScenRoutNormal || rout == kScenRoutHalted) {
            heading = task.GetStepFacing();
        } else if (rout == kScenRoutRetreating || rout == kScenRoutRouting) {
            const FPPoint<std::int32_t> away = force->GetRetreatDestination();
            // A missing destination, or one the unit already stands on, gives no usable bearing,
            // so the facing stands.
            if (away != FPNullPoint && away != here)
                heading = here.BearingTo(away);
        }
        for (const ScenIntelEnemyForce* picture : threats) {
            if (picture == nullptr)
                continue;
            const std::int32_t d = here.DistanceTo(picture->GetLocation());
            const EstabForce* theirs = picture->GetEstab();
            // An enemy whose establishment is not known is taken as soft, and so is measured
            // against the anti-personnel reach.
            const std::int32_t targetClass = theirs != nullptr ? theirs->GetTargetClass() : kEstabTargetSoft;
            std::int32_t reach = targetClass == kEstabTargetHard   ? reachArmour
                                 : targetClass == kEstabTargetSoft ? reachPersonnel
                                                                   : std::max(reachArmour, reachPersonnel);
            reach = std::max(kReactMinimumReach, reach);
            if (!(d < reach) || !IsAheadOnBearing(heading, here, picture->GetLocation()))
                continue;
            // Stress wears aggression down again for each enemy in reach ahead. From 0.8 with
            // stress 0.25 it falls to 0.6, then 0.45, so a normal unit's chances are 0.4, then
            // 0.55. The lowered value carries on into steps 5 and 7, where it makes falling back
            // likelier.
            aggression = aggression * (CPodFloat(1) - stress);
            CPodFloat chance = (CPodFloat(1) - aggression) * ReactRoutFactor(rout);
            Clamp(kReactShakenLow, chance, kReactShakenHigh);
            if (Random() < chance) {
                shaken = true;
                break;
            }
        }
    }

    // Step 2: whether it looks to fire at all.
    const bool considerFire = Random() <= ReactFireChance(task, rout) && !threats.empty();

    // Step 3: a fixed post only ever fires.
    if (estab->GetRole() == kEstabRoleStatic)
        return considerFire && EngageThreats(task, threats);

    // Step 4: shaken, or already halted, falling back or recovering.
    if (shaken || rout != kScenRoutNormal) {
        // This marks the unit as halted, so it must come before the firing attempt if that is to
        // start from the halt. The zero bearing is ignored; the turn goes by the bearing of its
        // losses.
        if (shaken && rout == kScenRoutNormal)
            TurnToFaceThreat(task, false, CPodFloat(0));
        if (considerFire && EngageThreats(task, threats))
            return true;
        // A unit already falling back must not have its retreat replaced by a defend event. Halted
        // and recovering units do go to ground.
        if (!shaken && (rout == kScenRoutRetreating || rout == kScenRoutRouting))
            return false;
        ReactGoToGround(task);
        if (shaken)
            BringReassessmentForward(*force, CPodFloat(1));
        return true;
    }

    // Step 5: what hit a unit in the open during the last minute.
    if (force->GetDeployment() == kScenDeploymentUndeployed) {
        const bool hitArmour = ReactIsRecent(force->GetLastAntiArmourHitTime(), now);
        const bool hitPersonnel = ReactIsRecent(force->GetLastAntiPersonnelHitTime(), now);
        if (ReactIsRecent(force->GetLatestActivityTime(), now)) {
            // No draw is made unless the unit was hit and sees an enemy. The null ratio selects
            // the unit's own recent losses: a ratio of 0.02 gives a chance of 0.4, or 0.3 in an
            // assault.
            if ((hitArmour || hitPersonnel) && !threats.empty() && RollDirectFireReaction(task, nullptr)) {
                // Halving sets how much better the way ahead must be. With a threat of 0.6 here,
                // the unit goes on only if the point ahead is below 0.3. A level of zero drops
                // through to the shelling and air tests.
                const CPodFloat level = ThreatLevelAt(here, *force) / CPodFloat(2);
                if (level > CPodFloat(0)) {
                    if (task.HasRoute()) {
                        const FPPoint<std::int32_t> ahead = ReactPointAhead(task);
                        // The way ahead is safer than staying: it keeps going.
                        if (ahead != FPNullPoint && ThreatLevelAt(ahead, *force) < level)
                            return false;
                    }
                    // The greater value holds the unit in place, so a heavy threat pins it rather
                    // than sending it back. With aggression 0.4 and level 0.3, it needs a draw
                    // above 0.4 to retreat.
                    const CPodFloat keep = std::max(aggression, level);
                    if (force->CanMoveMounted() && hitArmour && type != TaskType::kAssault && Random() > keep) {
                        Retreat(task, kScenRoutRetreating, 0, false);
                    } else {
                        ReactGoToGround(task);
                        TurnToFaceThreat(task, false, CPodFloat(0));
                    }
                    BringReassessmentForward(*force, CPodFloat(0.5));
                    return true;
                }
            }
            if (ReactIsRecent(force->GetLastBombardedTime(), now) && RollBombardmentReaction(task, nullptr)) {
                // Half the aggression makes a retreat likelier than under direct fire: 0.6 leaves
                // a bar of only 0.3. A unit without a recent anti-armour hit still goes to ground.
                const CPodFloat keep = aggression / CPodFloat(2);
                CPodFloat factor(0.75);
                if (force->CanMoveMounted() && hitArmour && type != TaskType::kAssault && Random() > keep) {
                    Retreat(task, kScenRoutRetreating, 0, false);
                    factor = CPodFloat(0.5);
                } else {
                    ReactGoToGround(task);
                    TurnToFaceThreat(task, false, CPodFloat(0));
                }
                BringReassessmentForward(*force, factor);
                return true;
            }
            if (ReactIsRecent(force->GetLastAirStrikeTime(), now) && RollAirAttackReaction(task, nullptr)) {
                CPodFloat factor(0.85);
                // Unlike the two cases above, neither an anti-armour hit nor the kind of task
                // matters here, so an assaulting unit may also fall back.
                if (force->CanMoveMounted() && Random() > aggression) {
                    Retreat(task, kScenRoutRetreating, 0, false);
                    factor = CPodFloat(0.75);
                } else {
                    ReactGoToGround(task);
                    TurnToFaceThreat(task, false, CPodFloat(0));
                }
                BringReassessmentForward(*force, factor);
                return true;
            }
        } else if (task.HasRoute()) {
            const FPPoint<std::int32_t> ahead = ReactPointAhead(task);
            // Looked at only when there was no recent activity. The test needs a threat above its
            // threshold and some expected casualties before it draws.
            if (ahead != FPNullPoint && ahead != here && ShouldHaltForThreatAhead(task, ahead)) {
                ReactGoToGround(task);
                TurnToFaceThreat(task, false, CPodFloat(0));
                BringReassessmentForward(*force, CPodFloat(0.9));
                return true;
            }
        }
    }

    // Step 6: firing.
    if (considerFire && EngageThreats(task, threats)) {
        BringReassessmentForward(*force, CPodFloat(0.9));
        return true;
    }

    // Step 7: the nearest enemy in contact.
    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    const std::int32_t step = terrain != nullptr ? terrain->GetAverageCellStep() : 0;
    const std::int32_t radius = force->GetRadius();
    // The unit's radius less one cell, but at least one cell: with a step of 100, a radius of 250
    // gives 150 and one of 120 gives 100.
    const std::int32_t coverRadius = std::max(step, std::max(0, radius - step));
    // The nearest enemy still standing (neither routing nor recovering);
    // the first of equally near ones.
    const ScenIntelEnemyForce* nearest = nullptr;
    std::int32_t nearestDistance = 0;
    for (const ScenIntelEnemyForce* picture : threats) {
        // Relies on the order of the rout states: those above retreating are skipped, while a
        // retreating enemy still counts.
        if (picture == nullptr || picture->GetRoutStatus() > kScenRoutRetreating)
            continue;
        const std::int32_t d = here.DistanceTo(picture->GetLocation());
        if (nearest == nullptr || d < nearestDistance) {
            nearest = picture;
            nearestDistance = d;
        }
    }
    const CPodFloat relative = nearest != nullptr ? RelativeFirepowerAgainst(*force, *nearest) : CPodFloat(0);
    // A unit that looked to fire but did not stops here. As other normal units have a fire chance
    // of 1, this leaves chiefly the determined march, whose chance is 0.
    if (nearest == nullptr || considerFire || relative < CPodFloat(0.5) ||
        !(type == TaskType::kAssault || type == TaskType::kMove || !task.IsForceAtLocation()))
        return false;
    const FPPoint<std::int32_t> enemyAt = nearest->GetLocation();
    if (radius + nearest->GetRadius() + kReactContactMargin < here.DistanceTo(enemyAt))
        return false;
    const bool covered = terrain != nullptr && terrain->IsCoveredArea(here, coverRadius);
    CPodFloat factor(0.85);
    bool retreat = false;
    // A mounted unit in cover may slip away from a deployed enemy. If this fails, even on its
    // draw, the second test can still draw afresh for a move with the enemy off its front.
    if (force->CanMoveMounted() && covered && nearest->GetDeployment() >= kScenDeploymentDeployed &&
        type != TaskType::kAssault && Random() > aggression)
        retreat = true;
    else if (!IsAheadOnBearing(force->GetFacing(), here, enemyAt) && type == TaskType::kMove &&
             Random() > aggression)
        retreat = true;
    if (retreat) {
        Retreat(task, kScenRoutRetreating, 0, false);
        factor = CPodFloat(0.75);
    } else {
        ReactGoToGround(task);
        // Two forces on the same point have no bearing between them, so the turn goes by the
        // bearing of its losses instead.
        if (enemyAt == here)
            TurnToFaceThreat(task, false, CPodFloat(0));
        else
            TurnToFaceThreat(task, true, here.BearingTo(enemyAt));
    }
    BringReassessmentForward(*force, factor);
    return true;
}
