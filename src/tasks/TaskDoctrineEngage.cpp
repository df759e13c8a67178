// Whom a unit fires at among the enemies it sees: any whose footprint
// touches its own first, in list order; otherwise each gets a chance by the
// unit's firepower against it, what is known of it, the unit's own state and
// task and what the enemy is doing, and up to three that pass their draw are
// weighed against each other. A unit that fires at nobody may go to ground.

#include "tasks/TaskDoctrine.h"

#include "allocation/RelativeFirepowerAgainst.h"
#include "estab/EstabForce.h"
#include "forcegroups/DetermineForceGroupValuesFunction.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "map/MapTerrainTable.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace
{
// Stands for no limit at all: an ambush without falloff figures holds fire at no real gap, and an
// unset nearest distance falls in the farthest band when the unit weighs going to ground.
constexpr std::int32_t kEngageNoRange = 99999;
constexpr std::int32_t kEngagePlanRoleSupport = 11;
constexpr std::int32_t kEngageMaxCandidates = 3;
// Bounds the climb up the chain of command, so that a chain looping back on itself still ends.
constexpr std::int32_t kEngageSuperiorSteps = 99;
constexpr std::int32_t kEngageMinimumPictureOffset = 200;
constexpr std::uint32_t kEngageStaleMinutes = 5;
constexpr std::uint32_t kEngageAmbushQuietMinutes = 10;
constexpr std::uint32_t kEngageRecentMinutes = 5;
constexpr std::int32_t kEngageCloseDistance = 100;
constexpr CPodFloat kEngageSupportHurry = CPodFloat(0.01);

// An enemy that passed its draw, kept with the chance it passed on, since the same figure is its
// weight when several are compared. The picture is borrowed from the list of threats.
struct EngageCandidate
{
    ScenIntelEnemyForce* picture = nullptr;
    CPodFloat chance;
};

// Minutes from the time to now, in 64 bits; a time never set lies far back.
std::int64_t EngageMinutesSince(FPDateTime time, FPDateTime now)
{
    // A time never set counts as older than every window in this file, so it reads as long quiet
    // or as a stale picture, never as recent.
    if (!time.IsSet())
        return INT32_MAX;
    return std::int64_t{now.GetMinutes()} - std::int64_t{time.GetMinutes()};
}

// The units that fire for an attack: line support in an assault, or
// artillery in support.
bool EngageSupportsAttack(const ScenTask& task, const EstabForce& estab)
{
    // Line support counts only while its own task is an assault; supporting artillery counts
    // whatever its task.
    return (task.GetType() == TaskType::kAssault && estab.GetRole() == kEstabRoleLineSupport) ||
           (estab.GetRole() == kEstabRoleSupport && estab.GetArm() == kEstabArmArtillery);
}

// The first superior up the chain on an Attack, else a Probe, mission.
ScenRealForce* EngageSupportedSuperior(const ScenRealForce& force)
{
    ScenRealForce* superior = force.GetSuperior();
    for (std::int32_t step = 0; superior != nullptr && step < kEngageSuperiorSteps; ++step) {
        // The nearest superior on either mission is taken, so a Probe close above is preferred to
        // an Attack higher up.
        if (superior->IsOnMissionOfType(TaskType::kAttack) || superior->IsOnMissionOfType(TaskType::kProbe))
            return superior;
        superior = superior->GetSuperior();
    }
    return nullptr;
}

// The factor common to all enemies in one run: it depends on the firer's state and task alone, so
// it is worked out once before the loop.
CPodFloat EngageFireMultiplier(const ScenTask& task, const ScenRealForce& force, FPDateTime now)
{
    CPodFloat m(1);
    if (force.GetRoutStatus() == kScenRoutHalted)
        m = m * CPodFloat(2);
    if (force.GetLastFireTime() > FPZeroDateTime && EngageMinutesSince(force.GetLastFireTime(), now) <= 1)
        m = m * CPodFloat(1.25);
    const bool hitArmour =
        force.GetLastAntiArmourHitTime() > FPZeroDateTime && EngageMinutesSince(force.GetLastAntiArmourHitTime(), now) <= 1;
    const bool hitPersonnel = force.GetLastAntiPersonnelHitTime() > FPZeroDateTime &&
                              EngageMinutesSince(force.GetLastAntiPersonnelHitTime(), now) <= 1;
    // Hits of both kinds within the last minute still count once.
    if (hitArmour || hitPersonnel)
        m = m * CPodFloat(1.5);
    switch (task.GetType()) {
    case TaskType::kMove:
    case TaskType::kAssault:
    case TaskType::kFire:
        // Every earlier factor is at least 1, so these tasks reach 4 or more and always end at the
        // upper bound of 2.
        m = m * CPodFloat(4);
        break;
    case TaskType::kBombard:
    case TaskType::kOnCallSupport:
        if (task.GetSupportRequestFlag())
            m = m * CPodFloat(0.85);
        break;
    case TaskType::kDefend:
        m = m * CPodFloat(2);
        break;
    case TaskType::kWithdraw:
    case TaskType::kRest:
        m = m * CPodFloat(0.5);
        break;
    default:
        break;
    }
    // Holds the product in place between 0.1 and 2. A halted unit that fired and was hit within
    // the last minute has 2 * 1.25 * 1.5 = 3.75, cut to 2; if it is withdrawing, the halving comes
    // first and gives 1.875, which stands.
    Clamp(CPodFloat(0.1), m, CPodFloat(2));
    return m;
}

// What the target is doing makes it worth more or less.
CPodFloat EngageTargetTaskFactor(const ScenIntelEnemyForce& target)
{
    switch (target.GetTaskType()) {
    case TaskType::kMove:
        return CPodFloat(1.25);
    case TaskType::kAssault:
    case TaskType::kCrossRiverAssault:
        return CPodFloat(2);
    case TaskType::kBombard:
    case TaskType::kFire:
        return CPodFloat(1.5);
    case TaskType::kOnCallSupport: {
        // The type comes from the picture, but the request flag is read from the real unit's
        // current task. Without a real unit or a task the enemy keeps the plain weight of 1.
        const ScenRealForce* real = target.GetRealForce();
        const ScenTask* task = real != nullptr ? real->GetTask() : nullptr;
        return task != nullptr && task->GetSupportRequestFlag() ? CPodFloat(1.5) : CPodFloat(1);
    }
    default:
        return CPodFloat(1);
    }
}

// Fires at the picture's real unit when the picture is near where it
// stands, else at the ground the picture shows; true when a shot was posted.
bool EngageFireAt(ScenTask& task, ScenIntelEnemyForce& picture, std::int32_t limit, bool aimAtPicture)
{
    ScenRealForce* real = picture.GetRealForce();
    const FPPoint<std::int32_t> seen = picture.GetLocation();
    std::int32_t status = 0;
    // Strictly nearer than the limit. Once this branch is taken, a refused shot ends the attempt;
    // it does not turn into fire at the ground.
    if (real != nullptr && seen.DistanceTo(real->GetLocation()) < limit) {
        if (TaskDoctrine::CanFireAt(task, status, real, real->GetLocation())) {
            TaskDoctrine::PostFireEvent(task, real, aimAtPicture ? seen : real->GetLocation(), CPodFloat(1));
            return true;
        }
        return false;
    }
    // The picture has no real unit or lies too far from it, so the shot goes to the believed place
    // with no target attached.
    if (TaskDoctrine::CanFireAt(task, status, nullptr, seen)) {
        TaskDoctrine::PostFireEvent(task, nullptr, seen, CPodFloat(1));
        return true;
    }
    return false;
}
} // namespace

// Picks an index with a likelihood in proportion to its chance; the chances need not add up to 1.
// For 0.2, 0.5 and 0.3 a draw of 0.6 passes over the first sum, 0.2, and stops at the second, 0.7,
// giving index 1. An empty list gives -1, which a caller must not use as an index.
std::int32_t TaskDoctrine::ChooseWeighted(const std::vector<CPodFloat>& chances)
{
    if (chances.size() <= 1)
        return chances.empty() ? -1 : 0;
    CPodFloat total;
    for (const CPodFloat chance : chances)
        total += chance;
    const CPodFloat draw = RandomCPodFloat(total);
    CPodFloat sum;
    for (std::size_t i = 0; i < chances.size(); ++i) {
        sum += chances[i];
        if (draw <= sum)
            return static_cast<std::int32_t>(i);
    }
    // Should no running sum reach the draw, the last entry is taken, so a list with entries always
    // yields a valid index.
    return static_cast<std::int32_t>(chances.size()) - 1;
}

// Runs in three stages, each reached only if the one before posted no shot: contact fire, chance
// fire, then going to ground. True means the unit has used its step, either by firing or by going
// to ground; false leaves the step to the caller.
bool TaskDoctrine::EngageThreats(ScenTask& task, const std::vector<ScenIntelEnemyForce*>& threats)
{
    ScenRealForce* force = task.GetForce();
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (force == nullptr || estab == nullptr || scenario == nullptr)
        return false;
    const FPDateTime now = scenario->GetCurrentTime();
    const FPPoint<std::int32_t> here = force->GetLocation();
    const std::int32_t radius = force->GetRadius();
    const std::int32_t type = task.GetType();
    const std::int32_t rout = force->GetRoutStatus();

    const bool supportsAttack = EngageSupportsAttack(task, *estab);
    ScenRealForce* supported = supportsAttack ? EngageSupportedSuperior(*force) : nullptr;

    // The unit's own reach, as a group of itself alone (the ranges read no
    // local value).
    ScenForceGroupValues own;
    own.AddForce(DetermineForceGroupValuesFunction::ReadFigures(*force, 0, false));
    // The group's figures are derived after its only member is added and before the ranges below
    // are read from them.
    own.DeriveValues();
    const std::int32_t reachPersonnel = own.GetAntiPersonnelRange(CPodFloat(1));
    const std::int32_t reachArmour = own.GetAntiArmourRange(CPodFloat(1));

    // In ambush it holds its fire beyond the ranges where its fire falls off.
    std::int32_t holdPersonnel = kEngageNoRange;
    std::int32_t holdArmour = kEngageNoRange;
    if (task.GetAmbushFlag())
        if (const ScenForceGroupValues* values = task.GetForceGroupValues(false)) {
            holdPersonnel = values->GetAntiPersonnelFalloffRange(CPodFloat(0));
            holdArmour = values->GetAntiArmourFalloffRange(CPodFloat(0));
        }

    const MapTerrainTable* terrain = ScenScenario::GetTerrainTable();
    // How far a picture may lie from its real unit and still be shot at as that unit: one terrain
    // cell, but never less than 200.
    const std::int32_t limit =
        std::max(kEngageMinimumPictureOffset, terrain != nullptr ? terrain->GetCellSize() : kEngageMinimumPictureOffset);

    // Contact fire: footprints touching, in list order, without a draw.
    for (ScenIntelEnemyForce* picture : threats) {
        if (picture == nullptr)
            continue;
        const std::int32_t d = here.DistanceTo(picture->GetLocation());
        // Touching or overlapping footprints leave a gap of zero. With radii of 100 and 80 and
        // centres 150 apart, 150 - 180 is below zero and counts as contact.
        if (std::max(0, d - radius - picture->GetRadius()) != 0)
            continue;
        // Only the kind of fire is wanted here; it selects the reach to compare. The firepower
        // itself does not matter in contact.
        std::int32_t kind = kRelativeFireAntiPersonnel;
        (void)RelativeFirepowerAgainst(*force, *picture, &kind);
        const std::int32_t reach = kind == kRelativeFireAntiArmour ? reachArmour : reachPersonnel;
        if (supported != nullptr && reach >= d && type == TaskType::kAssault)
            HurryReassessment(*force, supported, kEngageSupportHurry);
        // The aim point is the picture's place even when the real unit is the target. If this
        // enemy cannot be fired at, the next one in contact is tried.
        if (EngageFireAt(task, *picture, limit, true))
            return true;
    }

    // Chance fire.
    const CPodFloat multiplier = EngageFireMultiplier(task, *force, now);
    const std::int64_t quietMinutes = EngageMinutesSince(force->GetLatestActivityTime(), now);
    // The ambush holds its fire only after more than ten quiet minutes. Later activity lifts the
    // hold, and the ranges are then ignored until it is quiet again.
    const bool ambushQuiet = task.GetAmbushFlag() && quietMinutes > kEngageAmbushQuietMinutes;
    CPodFloat nearestFire;
    std::int32_t nearestDistance = kEngageNoRange;
    FPPoint<std::int32_t> nearestPoint = FPNullPoint;
    std::int32_t nearestRadius = 0;
    bool raiseSupport = false;
    std::array<EngageCandidate, kEngageMaxCandidates> candidates{};
    std::int32_t candidateCount = 0;
    ScenIntelEnemyForce* chosen = nullptr;
    for (std::size_t index = 0; index < threats.size() && chosen == nullptr; ++index) {
        ScenIntelEnemyForce* picture = threats[index];
        // Old pictures are left out here, though contact fire above takes them whatever their age.
        if (picture == nullptr || EngageMinutesSince(picture->GetLastSeenTime(), now) > kEngageStaleMinutes)
            continue;
        const std::int32_t d = here.DistanceTo(picture->GetLocation());
        const std::int32_t gap = std::max(0, d - radius - picture->GetRadius());
        if (ambushQuiet) {
            const ScenRealForce* real = picture->GetRealForce();
            // A mounted enemy must be inside both hold ranges, any other only inside the
            // anti-personnel one.
            if (gap > holdPersonnel || (real != nullptr && real->CanMoveMounted() && gap > holdArmour))
                continue;
        }
        std::int32_t kind = kRelativeFireAntiPersonnel;
        const CPodFloat fire = RelativeFirepowerAgainst(*force, *picture, &kind);
        const std::int32_t reach = kind == kRelativeFireAntiArmour ? reachArmour : reachPersonnel;
        // Only the first entry of the list feeds the decision to go to ground. If it was skipped
        // above, its firepower stays zero and the unit does not go to ground.
        if (index == 0) {
            nearestFire = fire;
            nearestDistance = d;
            nearestPoint = picture->GetLocation();
            nearestRadius = picture->GetRadius();
        }
        if (!(fire > CPodFloat(0)))
            continue;
        CPodFloat chance = CPodFloatLerp(fire, CPodFloat(0.01), CPodFloat(1), 0) * multiplier *
                           CPodFloatLerp(picture->GetIntelQuality(), CPodFloat(0.5), CPodFloat(1), 0);
        // Reach is compared with the distance between centres, not the gap. Out of reach the
        // chance is cut rather than removed: to half after recent activity, to a tenth once it has
        // been quiet for over five minutes.
        if (reach < d)
            chance = chance * (quietMinutes > kEngageRecentMinutes ? CPodFloat(0.1) : CPodFloat(0.5));
        else if (d < kEngageCloseDistance)
            chance = chance * CPodFloat(2);
        if (type == TaskType::kAssault) {
            if (reach >= d) {
                // Noted before the draw, so the superior's reassessment is hurried even if no
                // enemy passes. The call waits until after the loop so that it is made once, not
                // once per enemy.
                raiseSupport = raiseSupport || supportsAttack;
                if (rout == kScenRoutNormal)
                    chance = chance * CPodFloat(2);
            } else if (rout == kScenRoutNormal) {
                chance = chance * CPodFloat(0.5);
            }
        }
        chance = chance * EngageTargetTaskFactor(*picture);
        if (task.GetPlanTaskType() == kEngagePlanRoleSupport)
            chance = chance * CPodFloat(6);
        // An assaulting unit in normal order with a chance of 0.1 against a moving enemy 80 away
        // and in reach gets 0.1 * 2 * 2 * 1.25 = 0.5. The support role would make that 3, which is
        // cut to 1. The floor leaves even the poorest target one chance in a hundred.
        Clamp(CPodFloat(0.01), chance, CPodFloat(1));
        if (!(Random() <= chance))
            continue;
        if (threats.size() == 1) {
            chosen = picture;
            break;
        }
        candidates[static_cast<std::size_t>(candidateCount++)] = {picture, chance};
        // Stops before a fourth entry could run past the array. Enemies later in the list are then
        // not drawn for at all.
        if (candidateCount == kEngageMaxCandidates)
            break;
    }
    if (raiseSupport)
        HurryReassessment(*force, supported, kEngageSupportHurry);

    if (chosen == nullptr && candidateCount == 1) {
        chosen = candidates[0].picture;
    } else if (chosen == nullptr && candidateCount > 1) {
        std::vector<CPodFloat> chances;
        for (std::int32_t i = 0; i < candidateCount; ++i)
            chances.push_back(candidates[static_cast<std::size_t>(i)].chance);
        // At least two chances are passed here, so the index is never -1.
        chosen = candidates[static_cast<std::size_t>(ChooseWeighted(chances))].picture;
    }
    // If the chosen enemy cannot be fired at, no other candidate takes its place. Unlike contact
    // fire, the shot aims at the real unit's own place when the picture is near it.
    if (chosen != nullptr && EngageFireAt(task, *chosen, limit, false))
        return true;

    // Going to ground in the face of a stronger enemy close by.
    CPodFloat ground;
    if (rout == kScenRoutNormal && !(nearestFire < CPodFloat(0.5)) &&
        (type == TaskType::kAssault || type == TaskType::kMove || !task.IsForceAtLocation())) {
        // An assaulting artillery unit starts at 0.7, gains 0.2 with the enemy at 250 and 0.2 for
        // recent activity, and with the enemy ahead and the gap within 100 another 0.15: 1.25 in
        // all.
        ground = type == TaskType::kAssault ? CPodFloat(0.7) : type == TaskType::kMove ? CPodFloat(0.8) : CPodFloat(0.9);
        if (estab->GetTargetClass() == kEstabTargetHard || estab->GetArm() == kEstabArmArtillery)
            ground += nearestDistance <= 300 ? CPodFloat(0.2) : nearestDistance <= 500 ? CPodFloat(0.15) : CPodFloat(0.1);
        if (quietMinutes <= kEngageRecentMinutes)
            ground += CPodFloat(0.2);
        if (nearestPoint != FPNullPoint && IsAheadOnBearing(force->GetFacing(), here, nearestPoint)) {
            if (std::max(0, here.DistanceTo(nearestPoint) - radius - nearestRadius) <= kEngageCloseDistance)
                ground += CPodFloat(0.15);
        } else {
            // An enemy not ahead leaves 0.25, since even the lowest sum, 0.7, halves to 0.35.
            ground = std::min(CPodFloat(0.25), ground * CPodFloat(0.5));
        }
    }
    if (Random() < ground) {
        ConsumeFuel(task);
        PostDefendEvent(task);
        TurnToFaceThreat(task, false, CPodFloat(0));
        return true;
    }
    return false;
}
