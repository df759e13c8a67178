// A threatened force calls for fire: the threats worth engaging, nearest
// first, each get supporting artillery until enough firepower is on them (the
// supporters' tasks become fire missions against the threat) and air strikes
// at the point where the threat will be when the aircraft arrive.

#include "tasks/TaskDoctrine.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPMath.h"
#include "foundation/GridLoc.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenSideIntel.h"
#include "map/Map.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace
{
// Below this visibility the dark or the weather lowers every priority.
constexpr CPodFloat kFireSupportPoorVisibility = CPodFloat(0.5);
// Closeness never falls below this, however far the threat.
constexpr CPodFloat kFireSupportLeastCloseness = CPodFloat(0.1);
// Artillery is allotted until this many times the threat's size is on it.
constexpr std::int64_t kFireSupportSizeMultiple = 4;
// Own troops this near a strike point keep the aircraft off it.
constexpr std::int32_t kStrikeSafetyDistance = 300;
// The fire duration of a plain mission and of a mission against an
// assaulting threat at middle and at close range, in minutes.
constexpr std::uint32_t kFireMinutes = 5;
constexpr std::uint32_t kAssaultFireMinutes = 10;
// The ranges (metres, plus the margin below) at which the rate rises.
constexpr std::int32_t kFireRangeMargin = 150;
// Because the margin is added to the distance first, these limits are reached earlier than they
// read: 3000 is met at 2850 metres, 1000 at 850 and 500 at 350.
constexpr std::int32_t kNormalFireRange = 3000;
constexpr std::int32_t kAssaultRapidFireRange = 1000;
constexpr std::int32_t kRapidFireRange = 500;
// A threat's forecast track is cut short here; no strike is called further
// ahead than a map could hold.
constexpr std::int64_t kLongestStrikeLead = 500000;

// Supplies the base to which a strike request adds the side's delay; without a scenario that base
// is the zero date.
FPDateTime FireSupportNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

// Men and equipment of the picture, as a real unit counts its elements.
std::int32_t ElementsOf(const ScenBaseForce& threat)
{
    // The first term is widened so that the whole sum is done in 64 bits, then clamped back into
    // the range of the result instead of wrapping.
    const std::int64_t sum = std::int64_t{threat.GetPersonnel()} + threat.GetAFVCount() +
                             threat.GetOtherVehicleCount() + threat.GetHeavyWeaponCount();
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<std::int32_t>::max()));
}

// Used twice: threats doing anything else have their priority halved, and the fire mode for these
// two tasks follows the assault ranges.
bool IsAssaultingOrReorganising(std::int32_t taskType)
{
    return taskType == TaskType::kAssault || taskType == TaskType::kReorg;
}

// Duration x factor in whole minutes, as every duration keeps them.
FPDuration Minutes(std::uint32_t minutes, CPodFloat factor)
{
    return FPDuration::FromMinutes(minutes) * factor;
}

// Turns the supporter's current task into a fire mission against the threat
// at the distance from the requester.
void TaskSupporter(const ScenRealForce& requester, ScenTask& mission, ScenIntelEnemyForce& threat,
                   std::int32_t distance)
{
    const ScenRealForce* supporter = mission.GetForce();
    if (supporter != nullptr) {
        // The shift is measured from where the mission currently lies. Only a mission without a
        // location is measured from the supporter's own position.
        FPPoint<std::int32_t> from = mission.GetLocation();
        if (from == FPNullPoint)
            from = supporter->GetLocation();
        // Prefers the position of the real unit behind the intelligence picture and uses the
        // reported one only when no real unit is linked.
        const ScenRealForce* real = threat.GetRealForce();
        const FPPoint<std::int32_t> to = real != nullptr ? real->GetLocation() : threat.GetLocation();
        mission.SetSupportDuration(
            TaskDoctrine::EstimateFireLeadTime(*supporter, from.DistanceTo(to), requester.GetStaffQuality()));
    }
    mission.SetSupportRequestFlag(true);
    mission.SetTarget(&threat);
    std::int32_t rate = RateOfFire::kSlow;
    FPDuration duration;
    // The distance here is that from the requester to the threat, so the rate rises as the danger
    // nears the unit asking for help, wherever the guns stand.
    TaskDoctrine::ChooseFireMode(distance, IsAssaultingOrReorganising(threat.GetTaskType()), rate, duration);
    mission.SetROF(rate);
    mission.SetSupportDuration2(duration);
}

} // namespace

// The weight scales every threat's priority, and the offensive flag cancels the reductions for
// dug-in threats. Task types not listed keep 0.75 and stay defensive.
TaskDoctrine::FireSupportPosture TaskDoctrine::GetFireSupportPosture(std::int32_t taskType, bool hasObjective)
{
    FireSupportPosture posture{CPodFloat(0.75), false};
    switch (taskType) {
    case TaskType::kProbe:
        posture = {CPodFloat(1.5), true};
        break;
    case TaskType::kAttack:
    case TaskType::kSecureCrossing:
        posture = {CPodFloat(2), true};
        break;
    case TaskType::kAssault:
        posture = {CPodFloat(3), true};
        break;
    case TaskType::kSecure:
        posture.weight = CPodFloat(1);
        break;
    case TaskType::kDefend:
    case TaskType::kDenyCrossing:
        posture.weight = CPodFloat(1.25);
        break;
    default:
        break;
    }
    // An objective turns a defensive posture offensive and lifts its weight to at least 1: the
    // default 0.75 becomes 1, while a defender's 1.25 stays as it is.
    if (hasObjective && !posture.offensive) {
        posture.offensive = true;
        posture.weight = std::max(posture.weight, CPodFloat(1));
    }
    return posture;
}

CPodFloat TaskDoctrine::GetThreatCloseness(std::int32_t distance, std::int32_t radius)
{
    // No search radius leaves nothing to be near within.
    if (radius <= 0 || distance >= radius)
        return kFireSupportLeastCloseness;
    // Falls in a straight line with distance: in a radius of 5000, a threat at 1000 scores 0.8.
    // One at 4800 would score 0.04 and is raised to the floor of 0.1.
    const CPodFloat closeness = CPodFloat(1) - CPodFloat::FromRatio(std::max(distance, 0), radius);
    return std::max(kFireSupportLeastCloseness, closeness);
}

// Takes the larger of the threat's own figures and those of its map cell, then the larger of
// elements and ten times vehicles. With 60 elements and 12 vehicles the size is 120.
std::int32_t TaskDoctrine::GetThreatSize(const ScenBaseForce& threat, std::int32_t cellElements,
                                         std::int32_t cellVehicles)
{
    const std::int64_t elements = std::max(ElementsOf(threat), cellElements);
    const std::int64_t vehicles = std::int64_t{10} * std::max(threat.GetAFVCount(), cellVehicles);
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::max(elements, vehicles), 0, std::numeric_limits<std::int32_t>::max()));
}

// Multiplies independent factors and clamps only at the end, so a high factor can make up for a
// low one. For example, closeness 0.8, full visibility, weight 2 and the halving for a threat that
// is not assaulting give 0.8; a size of 120 makes that 1.2, which is returned as 1.
CPodFloat TaskDoctrine::GetThreatPriority(const ScenBaseForce& threat, std::int32_t distance, std::int32_t radius,
                                          CPodFloat visibility, const FireSupportPosture& posture,
                                          std::int32_t size)
{
    CPodFloat p = GetThreatCloseness(distance, radius);
    p = p * visibility * posture.weight;
    if (!IsAssaultingOrReorganising(threat.GetTaskType()))
        p = p * CPodFloat(0.5);
    switch (threat.GetRoutStatus()) {
    case kScenRoutRetreating:
    case kScenRoutRetreatRecovery:
        p = p * CPodFloat(0.75);
        break;
    case kScenRoutRouting:
    case kScenRoutRoutRecovery:
        p = p * CPodFloat(0.5);
        break;
    default:
        break;
    }
    const std::int32_t deployment = threat.GetDeployment();
    // Exposed threats are raised whatever the posture. Dug-in, entrenched and fortified ones are
    // lowered only for a defensive posture; an offensive one leaves them at full priority.
    if (deployment == kScenDeploymentUndeployed || deployment == kScenDeploymentTakingCover)
        p = p * CPodFloat(1.5);
    else if (!posture.offensive && deployment == kScenDeploymentDugIn)
        p = p * CPodFloat(0.75);
    else if (!posture.offensive && deployment == kScenDeploymentEntrenched)
        p = p * CPodFloat(0.5);
    else if (!posture.offensive && deployment == kScenDeploymentFortified)
        p = p * CPodFloat(0.25);
    const EstabForce* estab = threat.GetEstab();
    // A threat without an establishment counts as soft and so escapes both reductions below.
    const std::int32_t targetClass = estab != nullptr ? estab->GetTargetClass() : kEstabTargetSoft;
    if (targetClass == kEstabTargetHard)
        p = p * CPodFloat(0.67);
    else if (targetClass == kEstabTargetMixed && deployment == kScenDeploymentUndeployed)
        p = p * CPodFloat(0.75);
    // The steps are exclusive: a size of 100 changes nothing, 101 gives the factor 1.5 and 201
    // gives 2.
    if (size > 200)
        p = p * CPodFloat(2);
    else if (size > 100)
        p = p * CPodFloat(1.5);
    // The result serves as a chance compared with Random(), both for supporters and for air
    // strikes, so it is kept between 0 and 1.
    return std::clamp(p, CPodFloat(0), CPodFloat(1));
}

// Lowers the chance of drawing in another supporter as firepower gathers on the threat. For a size
// of 100 with nothing allotted, a firepower of 150 gives 1 and one of 500 gives 0.25 doubled to
// 0.5; once 100 or more is allotted, the factor is 0.1.
CPodFloat TaskDoctrine::GetSupportDrawFactor(std::int32_t allotted, std::int32_t firepower, std::int32_t size)
{
    CPodFloat factor = CPodFloat(0.1);
    if (allotted < size) {
        // (allotted + firepower) / size >= 4, compared without dividing: a
        // threat of no size never gets here.
        const bool plenty = std::int64_t{allotted} + firepower >= kFireSupportSizeMultiple * size;
        factor = plenty ? CPodFloat(0.25) : CPodFloat(1);
    }
    // Doubling favours the first supporter, and the clamp below keeps the result from passing 1.
    if (allotted == 0)
        factor = factor * 2;
    return std::clamp(factor, CPodFloat(0.1), CPodFloat(1));
}

// Starts from slow fire and lets each nearer range band overwrite the one before. Each duration
// takes its own Random() draw, so adding, dropping or reordering draws shifts the numbers that
// later decisions get.
void TaskDoctrine::ChooseFireMode(std::int32_t distance, bool assaulting, std::int32_t& rate, FPDuration& duration)
{
    rate = RateOfFire::kSlow;
    duration = Minutes(kFireMinutes, CPodFloatLerp(Random(), CPodFloat(0.8), CPodFloat(1.2), 0));
    // Widened before the margin is added, so a very large distance cannot overflow.
    const std::int64_t reach = std::int64_t{distance} + kFireRangeMargin;
    if (assaulting) {
        // The checks must run from far to near. An assaulting threat at 800 metres has a reach of
        // 950 and passes both: it first gets normal fire on a base of 10 minutes, then rapid fire
        // on a base of 5.
        if (reach <= kNormalFireRange) {
            rate = RateOfFire::kNormal;
            duration = Minutes(kAssaultFireMinutes, CPodFloatLerp(Random(), CPodFloat(0.5), CPodFloat(1.5), 0));
        }
        if (reach <= kAssaultRapidFireRange) {
            rate = RateOfFire::kRapid;
            duration = Minutes(kFireMinutes, CPodFloatLerp(Random(), CPodFloat(0.5), CPodFloat(1.5), 0));
        }
        return;
    }
    // Without an assault only the rate changes with range; the duration drawn at the top stands.
    if (reach <= kNormalFireRange)
        rate = RateOfFire::kNormal;
    if (reach <= kRapidFireRange)
        rate = RateOfFire::kRapid;
}

// Adds two parts: the time to shift fire and the time to set up. A supporter without a service
// gets 0 for both, because its base time and its setup cap are then 0.
FPDuration TaskDoctrine::EstimateFireLeadTime(const ScenRealForce& supporter, std::int32_t shiftDistance,
                                             CPodFloat callerQuality)
{
    const EstabService* service = supporter.GetService();
    const EstabForce* estab = supporter.GetEstab();
    // Negative service figures are taken as 0, so the unsigned minute conversions further down
    // never receive a negative value.
    const std::int32_t baseTime = service != nullptr ? std::max(service->GetSupportBaseTime(), 0) : 0;
    const std::int32_t shiftSpeed = service != nullptr ? service->GetFireShiftSpeed() : 0;
    const std::int32_t setupCap = service != nullptr ? std::max(service->GetSetupCap(), 0) : 0;
    const std::int32_t leastSetup = service != nullptr ? std::max(service->GetMinSetupTime(), 0) : 0;

    // A service without a shift speed shifts as slowly as it ever does.
    const std::int32_t shiftMinutes = shiftSpeed > 0 ? std::min(baseTime, shiftDistance / shiftSpeed) : baseTime;
    FPDuration shift = FPDuration::FromMinutes(static_cast<std::uint32_t>(std::max(shiftMinutes, 0)));
    shift = shift * CPodFloatLerp(callerQuality, CPodFloat(0.75), CPodFloat(1.25), 0);
    shift = shift * CPodFloatLerp(supporter.GetStaffQuality(), CPodFloat(0.85), CPodFloat(1.15), 0);

    FPDuration setup = FPDuration::FromMinutes(static_cast<std::uint32_t>(leastSetup));
    // The service's minimum is a floor: the establishment's own setup time counts only when it is
    // longer.
    if (estab != nullptr && estab->GetFireSetupTime() > setup)
        setup = estab->GetFireSetupTime();
    // Training enters as 1 minus its value, so a lack of training acts on the setup time in the
    // same direction as fatigue.
    setup = setup * CPodFloatLerp(CPodFloat(1) - supporter.GetTraining(), CPodFloat(0.75), CPodFloat(1.25), 0);
    setup = setup * CPodFloatLerp(supporter.GetFatigue(), CPodFloat(0.75), CPodFloat(1.25), 0);
    // The cap comes after the training and fatigue factors, so they cannot push the setup beyond
    // it. It does not limit the shift.
    const FPDuration cap = FPDuration::FromMinutes(static_cast<std::uint32_t>(setupCap));
    if (setup > cap)
        setup = cap;
    return shift + setup;
}

// Returns true only after the request has been submitted, and the caller uses up a strike on that
// result alone; each earlier exit leaves the strike available.
bool TaskDoctrine::RequestStrikeOn(ScenTask& task, ScenSide& side, const ScenBaseForce& threat)
{
    // The same delay forecasts the point and sets the strike's time. The two must stay together,
    // or the aircraft would arrive when the threat is elsewhere on its track.
    const FPDuration delay = side.GetStrikeDelay();
    const FPPoint<std::int32_t> point = PredictStrikePoint(threat, delay);
    // Only a forecast point is checked: a strike on where the threat stands
    // is the requester's own call.
    if (point != threat.GetLocation()) {
        std::vector<ScenRealForce*> near;
        if (side.CollectOwnForcesWithin(near, point, kStrikeSafetyDistance))
            return false;
    }
    CPodDatabase* database = task.GetDatabase();
    if (database == nullptr)
        return false;
    auto* request =
        dynamic_cast<ScenStrikeRequest*>(CPodClassRegistry::Get()->Create(ScenStrikeRequest::GetStaticClassID()));
    if (request == nullptr)
        return false;
    database->AddObject(request);
    // The add is confirmed by asking the request for its database. If it was not taken in, the
    // request still belongs to this method and is deleted here.
    if (request->GetDatabase() != database) {
        delete request;
        return false;
    }
    request->SetSide(&side);
    request->SetTarget(point);
    request->SetTime(FireSupportNow() + delay);
    // One aircraft of the waiting sorties the computer calls on; a request
    // for none would fly nothing.
    request->SetKind(ScenStrikeRequest::kKindSorties);
    request->SetAircraftCount(1);
    request->SetPoolFlag(true);
    request->Submit();
    return true;
}

// Extends the threat's present facing and speed in a straight line over the delay. At 6 km/h and a
// delay of 30 minutes the point lies 3000 metres ahead.
FPPoint<std::int32_t> TaskDoctrine::PredictStrikePoint(const ScenBaseForce& threat, FPDuration delay)
{
    FPPoint<std::int32_t> point = threat.GetLocation();
    const CPodFloat speed = threat.GetMoveRate();
    // A threat that is not moving gives back its exact location, which is what RequestStrikeOn
    // compares against to skip its check for own troops.
    if (!(speed > CPodFloat(0)))
        return point;
    // km/h x 1000 / 60 metres a minute, over the delay, from the raw value.
    std::int64_t lead = std::int64_t{speed.GetRaw()} * 1000 * delay.GetMinutes() / (60 * CPodFloat::kOne);
    // Must come before the conversion below. At 4096 raw units to the whole, 500000 becomes
    // 2,048,000,000, just inside the signed 32-bit range.
    lead = std::min(lead, kLongestStrikeLead);
    const CPodFloat distance(static_cast<int>(lead));
    const CPodFloat facing = threat.GetFacing();
    // Both components are negated: at a facing of 0, x stays the same and y falls by the full
    // distance.
    const std::int64_t x = std::int64_t{point.x} + (-CPodFloatSin(facing) * distance).ToInt();
    const std::int64_t y = std::int64_t{point.y} + (-CPodFloatCos(facing) * distance).ToInt();
    constexpr std::int64_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t high = std::numeric_limits<std::int32_t>::max();
    // The sums are made in 64 bits and clamped before narrowing, so a point near the limits of the
    // coordinates cannot wrap round to the far side.
    point = FPPoint<std::int32_t>(static_cast<std::int32_t>(std::clamp(x, low, high)),
                                  static_cast<std::int32_t>(std::clamp(y, low, high)));
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Keeps the forecast on the map; without a scenario or a map the point stays as calculated.
    if (const Map* map = scenario != nullptr ? scenario->GetMap() : nullptr)
        map->ClampToMap(point);
    return point;
}

// Walks the threats from the nearest outwards, tasking supporters first and then trying air
// strikes for each. Supporters taken are marked in the caller's records, and the result is true
// while fewer were tasked here than the list has records.
bool TaskDoctrine::RequestFireSupport(ScenTask& task, const std::vector<CPtr<ScenIntelEnemyForce>>& threats,
                                      std::vector<FireSupportRecord>& supports, std::int32_t airStrikes,
                                      std::int32_t radius)
{
    ScenRealForce* unit = task.GetForce();
    std::int32_t supportersLeft = static_cast<std::int32_t>(supports.size());
    if (unit == nullptr)
        return supportersLeft > 0;
    const FPPoint<std::int32_t> here = unit->GetLocation();
    ScenSide* side = unit->GetSide();

    FPPoint<std::int32_t> objective;
    bool waiting = false;
    const bool hasObjective = unit->FindMissionLocation(objective, waiting, nullptr, nullptr, false, false);
    CPodFloat visibility = CPodFloat(1);
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
        CPodFloat seeing;
        scenario->GetVisibilityFactor(seeing);
        // Visibility counts only below the threshold: 0.6 leaves the factor at 1, while 0.4 is
        // used as it is.
        if (seeing < kFireSupportPoorVisibility)
            visibility = seeing;
    }
    const FireSupportPosture posture = GetFireSupportPosture(task.GetType(), hasObjective);

    // Nearest first; equal distances by the smaller object ID, so that both
    // machines of a game walk the same order.
    std::vector<ScenIntelEnemyForce*> order;
    // Null entries are dropped here, so the sort and the main loop can use each pointer without a
    // check. The raw pointers depend on the caller's list staying in place during the call.
    order.reserve(threats.size());
    for (const CPtr<ScenIntelEnemyForce>& threat : threats)
        if (threat.Get() != nullptr)
            order.push_back(threat.Get());
    const auto squared = [&here](const ScenIntelEnemyForce* threat) {
        // Squares are enough for ordering and need no root. They need 64 bits: a gap of 50000
        // metres squared is 2,500,000,000, beyond a signed 32-bit number.
        const std::int64_t dx = std::int64_t{threat->GetLocation().x} - here.x;
        const std::int64_t dy = std::int64_t{threat->GetLocation().y} - here.y;
        return dx * dx + dy * dy;
    };
    if (order.size() >= 2)
        std::stable_sort(order.begin(), order.end(), [&](const ScenIntelEnemyForce* a, const ScenIntelEnemyForce* b) {
            const std::int64_t da = squared(a);
            const std::int64_t db = squared(b);
            return da != db ? da < db : a->GetObjectID() < b->GetObjectID();
        });

    const ScenSideIntel* intel = unit->GetSideIntel();
    // About half the diagonal of a terrain cell, the distance from its centre to a corner.
    const std::int32_t attackMargin = (CPodFloat(0.71) * GetTerrainCellSize()).ToInt();
    std::int32_t strikesLeft = std::max(airStrikes, 0);
    for (ScenIntelEnemyForce* threat : order) {
        if (supportersLeft == 0 && airStrikes <= 0)
            break;
        const FPPoint<std::int32_t> at = threat->GetLocation();
        // Ground an own attack is about to take is left to that attack.
        if (!posture.offensive && side != nullptr && side->IsNearOffensiveTask(at, attackMargin))
            continue;
        const std::int32_t distance = here.DistanceTo(at);
        // These stay 0 without intelligence or outside its grid, and GetThreatSize then goes by
        // the threat's own numbers, since it takes the larger.
        std::int32_t cellElements = 0;
        std::int32_t cellVehicles = 0;
        if (intel != nullptr && intel->GetCellCount() != 0) {
            const GridLoc cell(at);
            if (intel->IsInside(cell)) {
                cellElements = intel->GetLayer16SumNear(cell, 0);
                cellVehicles = intel->GetLayer12SumNear(cell, 0);
            }
        }
        const std::int32_t size = GetThreatSize(*threat, cellElements, cellVehicles);
        const CPodFloat priority = GetThreatPriority(*threat, distance, radius, visibility, posture, size);

        std::int64_t allotted = 0;
        for (FireSupportRecord& record : supports) {
            // Tested before each supporter, so the last one may overshoot: at a size of 50,
            // allotting stops once 200 or more is reached. A size of 0 draws no artillery at all.
            if (allotted >= kFireSupportSizeMultiple * size)
                break;
            ScenRealForce* supporter = record.unit.Get();
            ScenTask* mission = supporter != nullptr ? supporter->GetTask() : nullptr;
            // A unit without a task has no mission to turn into fire.
            if (record.inUse || mission == nullptr)
                continue;
            const std::int32_t firepower = supporter->GetBombardFirepower(1);
            const std::int32_t allottedSoFar = static_cast<std::int32_t>(allotted);
            const CPodFloat chance =
                priority * record.weight * GetSupportDrawFactor(allottedSoFar, firepower, size);
            // The draw comes before the range test. A supporter that wins the draw but cannot
            // reach this threat is not marked as used and stays available for the next one.
            if (!(Random() <= chance))
                continue;
            const EstabForce* estab = supporter->GetEstab();
            if (estab == nullptr)
                continue;
            const std::int32_t table = supporter->GetDeployment() >= kScenDeploymentDeployed ? 1 : 0;
            const std::int32_t reach = supporter->GetLocation().DistanceTo(at);
            // The same limits as in CanBombard: exactly the maximum range is accepted, exactly the
            // minimum is not.
            if (reach > estab->GetBombardMaxRange(table) || !(reach > estab->GetBombardMinRange(table)))
                continue;
            TaskSupporter(*unit, *mission, *threat, distance);
            // Keeps later threats from taking the same supporter and overwriting the mission it
            // has just been given.
            record.inUse = true;
            allotted += firepower;
            --supportersLeft;
        }

        // A success also lowers the loop's bound. With 4 strikes and every attempt succeeding, two
        // are requested for this threat and two are left for those further away.
        for (std::int32_t attempt = 0; attempt < strikesLeft; ++attempt)
            if (Random() <= priority && side != nullptr && RequestStrikeOn(task, *side, *threat))
                --strikesLeft;
    }
    return supportersLeft > 0;
}
