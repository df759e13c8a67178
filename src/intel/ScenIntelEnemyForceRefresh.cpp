// How a side's picture of an enemy unit follows the unit: observations
// refresh it, each fill of the influence map ages it, and the game can show
// it exactly.
#include "intel/ScenIntelEnemyForce.h"

#include "estab/EstabForce.h"
#include "events/ScenWeatherConditions.h"
#include "events/ScenWeatherRegion.h"
#include "forces/GameAnimForce.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>

namespace
{
// This and the next value equal kCommandQuality and kServiceQuality, so the establishment is
// guessed anew at the same steps where the getters begin to give the command or the service. Keep
// the pairs equal.
constexpr CPodFloat kRefreshGoodQuality = CPodFloat(0.8);
constexpr CPodFloat kRefreshPoorQuality = CPodFloat(0.4);
constexpr CPodFloat kRefreshHintQuality = CPodFloat(0.25);
// Also the floor for ageing: a picture that goes unseen settles at this value.
constexpr CPodFloat kRefreshVagueQuality = CPodFloat(0.1);
// A report must be this much better than the picture's to replace it.
constexpr CPodFloat kRefreshBetterBy = CPodFloat(0.05);
// Keeps the factor applied to the real figures between 0.7 and 1.3.
constexpr CPodFloat kRefreshLargestError = CPodFloat(0.3);
// A unit this far from where the side pictured it has been found anew, not
// seen moving there.
constexpr std::int32_t kRefreshJumpDistance = 1000;
constexpr std::uint32_t kRefreshMovingReportMinutes = 120;
constexpr std::uint32_t kRefreshFullReportMinutes = 360;
constexpr std::int32_t kRefreshUnspecifiedFormation = 11;

// Quality lost at each ageing, by what the unit was last seen doing.
constexpr CPodFloat kAgeDeployed = CPodFloat(0.0007);
constexpr CPodFloat kAgeDugIn = CPodFloat(0.00035);
constexpr CPodFloat kAgeOnFoot = CPodFloat(0.0014);
constexpr CPodFloat kAgeSlow = CPodFloat(0.002);
constexpr CPodFloat kAgeFast = CPodFloat(0.003);
// Ageing from 0.8 to the 0.1 floor takes about 70 calls at this rate, against about 1000 at
// kAgeDeployed.
constexpr CPodFloat kAgeUnknown = CPodFloat(0.01);

// The task a side believes a unit carries out, from what it really does:
// attacks look like moves, holding and supporting tasks like defence.
std::int32_t RefreshSeenTaskType(std::int32_t type)
{
    // Types not listed, such as 0, 7 and 13, pass through unchanged. That includes a blank task,
    // which RefreshFromRealForce turns into 13 afterwards.
    switch (type) {
    case 2:
    case 3:
    case 15:
        return 0;
    case 4:
    case 5:
    case 6:
    case 9:
    case 10:
    case 11:
    case 12:
    case 14:
    case 16:
    case 25:
        return 13;
    default:
        return type;
    }
}

std::int32_t RefreshCategoryOf(const EstabForce* estab)
{
    // The -1 lets two missing establishments compare as the same category.
    return estab != nullptr ? estab->GetSubType() : -1;
}

FPDateTime RefreshNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
}

CPodFloat RefreshFraction(CPodFloat value)
{
    // Clamp takes the value in the middle and changes it in place, so 1.17 comes back as 1.
    Clamp(CPodFloat(), value, CPodFloat(1));
    return value;
}
} // namespace

void ScenIntelEnemyForce::Reset()
{
    // A picture already forgotten stays as it is: an old sighting is reset
    // again at every minute's ageing, and a change that changes nothing
    // would have the map copy it afresh each time.
    const std::int32_t before = GetStatus();
    // All four fields and the status must already be in their forgotten state; a picture still on
    // the map goes through the full reset even if its fields are blank.
    if (!m_identified && m_quality == CPodFloat() && !m_lastSeen.IsSet() && m_reportingInterval == FPDuration() &&
        (before == kScenForceInactive || before == kScenForceDestroyed))
        return;
    // Establishment, location, m_kind and m_error are left as they were, so a later sighting
    // starts its error from the old value.
    m_identified = false;
    m_quality = CPodFloat();
    m_lastSeen = FPDateTime();
    m_reportingInterval = FPDuration();
    const std::int32_t status = GetStatus();
    // Destroyed is kept, since turning it into Inactive would lose the more definite state.
    if (status != kScenForceInactive && status != kScenForceDestroyed)
        SetStatus(kScenForceInactive);
    if (GameAnimForce* anim = GetAnimForce())
        anim->RequestRefresh();
    MarkModified();
}

// The order matters: the location is set first so that movement can be judged, then task,
// interval, quality and error, and last the figures scaled by that error. A report too weak to
// replace the quality still updates position, facing, strength and the time of sighting.
void ScenIntelEnemyForce::RefreshFromRealForce(CPodFloat quality, bool force)
{
    if (quality <= CPodFloat()) {
        Reset();
        return;
    }
    ScenRealForce* real = GetRealForce();
    if (real == nullptr)
        return;
    const FPDateTime now = RefreshNow();

    const FPPoint<std::int32_t> seen = real->GetHeadingPoint();
    // A jump moves both locations, so the unit does not count as moving; a shorter shift leaves
    // the last known location behind. A shift of 300 therefore reads as movement, one of 1500 as a
    // unit standing at a new place.
    if (seen.IsFartherThan(GetLocation(), kRefreshJumpDistance)) {
        m_lastKnownLocation = seen;
        SetLocation(seen);
    } else if (!(seen == GetLocation())) {
        SetLocation(seen);
    }
    SetFacing(real->GetFacing());
    SetMoveRate(real->GetMoveRate());

    const std::int32_t realTask = real->GetTaskType();
    const std::int32_t realRout = real->GetRoutStatus();
    // The test is on this observation's quality, not on m_quality, so a glance at 0.2 blanks the
    // formation even of a picture that stands at 0.9.
    if (quality >= kRefreshPoorQuality) {
        m_kind = RefreshSeenTaskType(realTask);
        SetRoutStatus(realRout == kScenRoutRetreatRecovery ? kScenRoutHalted : realRout);
        SetFormation(real->GetFormation());
    } else {
        // From 0.25 up to 0.4 only tasks 0 and 7 are recognised; otherwise the picture keeps the
        // task it believed before.
        if (quality >= kRefreshHintQuality && (realTask == 0 || realTask == 7))
            m_kind = realTask;
        SetFormation(kRefreshUnspecifiedFormation);
        SetRoutStatus(realRout == kScenRoutRetreating || realRout == kScenRoutRouting ? realRout : kScenRoutNormal);
    }
    const bool moved = !(m_lastKnownLocation == GetLocation());
    // Only a task that was already 13 turns into 0 on movement. Because of the else, a 12 or blank
    // task becomes 13 and stays so for this observation.
    if (m_kind == 12 || m_kind == ScenRealForce::kBlankTaskType)
        m_kind = 13;
    else if (m_kind == 13 && moved)
        m_kind = 0;

    // A unit on the move is reported for two hours; one that has settled
    // stays reported for the rest of the battle.
    const std::int32_t deployment = GetDeployment();
    // This reads the deployment believed before this observation, which is updated only further
    // down. A value in neither group leaves the interval unchanged.
    if (deployment == kScenDeploymentUndeployed || deployment == kScenDeploymentTakingCover) {
        m_reportingInterval = FPDuration::FromMinutes(kRefreshMovingReportMinutes);
    } else if (deployment >= kScenDeploymentDeployed && deployment <= kScenDeploymentFortified) {
        const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        const FPDateTime last = scenario != nullptr ? scenario->GetEndTime() + FPDuration(1) : now;
        // Without a scenario, or once its end has passed, the interval becomes zero rather than a
        // negative span.
        m_reportingInterval = last > now ? last - now : FPDuration();
    }

    const std::int32_t realCategory = RefreshCategoryOf(real->GetEstab());
    const bool otherCategory = realCategory != RefreshCategoryOf(GetEstab());
    const CPodFloat previous = m_quality;
    // From 0.5, a report of 0.54 is not taken but one of 0.56 is. A picture at 0.8 or more also
    // gives way to a weaker report when its establishment is of the wrong category.
    const bool take = force || previous == CPodFloat() || quality == CPodFloat(1) ||
                      quality > previous + kRefreshBetterBy || (previous >= kRefreshGoodQuality && otherCategory);
    if (take) {
        bool reestimate = false;
        m_quality = quality;
        // A new guess is made when the quality climbs into a higher tier: 0.5 to 0.6 keeps the
        // establishment, 0.5 to 0.85 replaces it. From 0.8 up, only a wrong category calls for
        // one.
        if (previous >= kRefreshGoodQuality)
            reestimate = otherCategory;
        else if (previous >= kRefreshPoorQuality)
            reestimate = quality >= kRefreshGoodQuality;
        else if (previous >= kRefreshVagueQuality)
            reestimate = quality >= kRefreshPoorQuality;
        else if (quality >= kRefreshVagueQuality)
            reestimate = true;
        else if (GetInfoAgeBand() == 2) {
            // Both qualities are below 0.1 here and the previous sighting is in the oldest band,
            // so the old identity no longer holds.
            reestimate = true;
            m_identified = false;
        }
        if (reestimate)
            if (ScenSide* side = real->GetSide())
                SetEstab(side->GuessEnemyEstablishment(this, nullptr));
        if (quality < CPodFloat(1)) {
            // A quality of 0.4 gives a spread of 0.2, so the error shifts by up to 0.2 either way.
            // The shift adds to the old error, and the clamp stops repeated reports from drifting
            // without bound.
            const CPodFloat spread = (CPodFloat(1) - m_quality) / CPodFloat(3);
            m_error = m_error + (RandomCPodFloat(spread + spread) - spread);
            Clamp(-kRefreshLargestError, m_error, kRefreshLargestError);
        } else {
            m_error = CPodFloat();
        }
    }

    // A unit watched without a break, or well known, shows how it is dug in.
    const bool watched = m_lastSeen.IsSet() && m_lastSeen >= now - FPDuration(1);
    // Movement overrides what is known of the real deployment. If none of the conditions holds,
    // the earlier belief stays.
    if (moved)
        SetDeployment(kScenDeploymentUndeployed);
    else if (m_quality >= kRefreshGoodQuality || watched)
        SetDeployment(real->GetDeployment());

    // One factor serves all figures, so they err in the same direction together. With an error of
    // 0.2, a full strength of 500 at ratio 0.6 shows 360 men, and a cohesion of 0.9 is capped at
    // 1.
    const CPodFloat errorFactor = CPodFloat(1) + m_error;
    if (const EstabForce* estab = GetEstab()) {
        const std::int32_t full = estab->GetFullStrength();
        const std::int32_t estimate = (CPodFloat(full) * real->GetPersonnelRatio() * errorFactor).ToInt();
        // A seen unit shows at least one man and at most its full strength. The inner max keeps
        // the upper bound from falling below the lower, which std::clamp does not allow.
        SetPersonnel(std::clamp(estimate, 1, std::max(full, 1)));
    }
    const auto estimate = [errorFactor](CPodFloat value) { return RefreshFraction(value * errorFactor); };
    SetCohesion(estimate(real->GetCohesion()));
    SetFatigue(estimate(real->GetFatigue()));
    SetMorale(estimate(real->GetMorale()));
    SetExperience(estimate(real->GetExperience()));
    SetTraining(estimate(real->GetTraining()));
    SetFitness(estimate(real->GetFitness()));
    SetAggression(estimate(real->GetAggression()));
    SetStubbornness(estimate(real->GetStubbornness()));
    // This and the next three ratios are what the picture's equipment counts multiply, so their
    // error carries over into those counts.
    SetAfvRatio(estimate(real->GetAfvRatio()));
    SetOtherVehicleRatio(estimate(real->GetOtherVehicleRatio()));
    SetHeavyWeaponRatio(estimate(real->GetHeavyWeaponRatio()));
    SetInfantryWeaponRatio(estimate(real->GetInfantryWeaponRatio()));
    SetWeaponRatio(estimate(real->GetWeaponRatio()));
    SetAmmoLevel(estimate(real->GetAmmoLevel()));
    SetFuelLevel(estimate(real->GetFuelLevel()));
    // Must follow SetPersonnel, because the footprint depends on the men shown. Vee is used
    // whatever formation was set above.
    AdjustPictureFootprint(kScenFormationVee);

    // The picture becomes Inactive, not Destroyed; the next UpdateAge then finds it off the map
    // and forgets it.
    if (real->GetStatus() == kScenForceDestroyed && GetStatus() == kScenForceOnMap)
        SetStatus(kScenForceInactive);
    // Written last because the age band and the watched test above need the time of the previous
    // sighting.
    m_lastSeen = now;
    MarkModified();
}

void ScenIntelEnemyForce::UpdateAge()
{
    const ScenRealForce* real = GetRealForce();
    if (real == nullptr)
        return;
    // A picture still on the map is not dropped when its unit is destroyed: it ages like any other
    // until its side sees the place or the report grows too old.
    if (real->GetStatus() == kScenForceDestroyed && GetStatus() != kScenForceOnMap) {
        Reset();
        return;
    }
    SetAnimRefreshPending(true);
    if (GameAnimForce* anim = GetAnimForce())
        anim->RequestRefresh();
    // Closes the gap that marks movement, so the next observation measures its shift from here.
    m_lastKnownLocation = GetLocation();

    const FPDateTime now = RefreshNow();
    bool identityChanged = false;
    // A unit seen within the last FPDuration(1) loses no quality.
    if (m_lastSeen.IsSet() && m_lastSeen < now - FPDuration(1)) {
        // Read from the picture itself, not from its drawing: a machine
        // without a map view must age its pictures as every other does.
        CPodFloat rate = kAgeUnknown;
        const std::int32_t deployment = GetDeployment();
        if (deployment == kScenDeploymentDeployed) {
            rate = kAgeDeployed;
        } else if (deployment >= kScenDeploymentDugIn && deployment <= kScenDeploymentFortified) {
            rate = kAgeDugIn;
        } else if (deployment == kScenDeploymentUndeployed || deployment == kScenDeploymentTakingCover) {
            const std::int32_t moveType = GetMoveType();
            rate = moveType == 1 ? kAgeOnFoot : (moveType == 0 || moveType == 3) ? kAgeSlow : kAgeFast;
        }
        const CPodFloat previous = m_quality;
        // Because of the floor, decay alone never brings the quality to 0; forgetting comes from
        // the age band below.
        m_quality = std::max(kRefreshVagueQuality, previous - rate);
        // Comparing the old and new values makes each crossing fire once: 0.4005 falling to 0.3998
        // drops the identity, and the next step down does not. The floor assigns the constant
        // itself, so the equality test for reaching it holds.
        const bool lostPoor = previous > kRefreshPoorQuality && m_quality <= kRefreshPoorQuality;
        const bool reachedVague = previous > kRefreshVagueQuality && m_quality == kRefreshVagueQuality;
        if (lostPoor || reachedVague) {
            identityChanged = true;
            m_identified = false;
            if (ScenSide* side = real->GetSide())
                SetEstab(side->GuessEnemyEstablishment(this, nullptr));
        }
    }

    // With an interval of 120 minutes the oldest band starts at 240 minutes in high sun, and at
    // 480 otherwise because the interval then counts double.
    if (GetInfoAgeBand() == 2 || m_quality <= CPodFloat()) {
        Reset();
    } else {
        // RefreshFromRealForce never puts a picture on the map itself; a newly sighted one appears
        // here at the next ageing.
        if (GetStatus() != kScenForceOnMap)
            SetStatus(kScenForceOnMap);
        if (GameAnimForce* anim = GetAnimForce())
            anim->RequestRefresh();
    }
    // Ageing alone moves only the picture's quality and age on the map; a
    // picture that lost its identification is shown afresh.
    if (identityChanged)
        MarkModified();
    else
        MarkModified(kDisplayIntelAge);
}

void ScenIntelEnemyForce::RevealFully()
{
    ScenRealForce* real = GetRealForce();
    if (real == nullptr)
        return;
    m_quality = CPodFloat(1);
    m_reportingInterval = FPDuration::FromMinutes(kRefreshFullReportMinutes);
    m_error = CPodFloat();
    m_lastSeen = RefreshNow();
    const FPPoint<std::int32_t> seen = real->GetHeadingPoint();
    // Setting both locations to the same point keeps the revealed unit from counting as moving.
    m_lastKnownLocation = seen;
    SetLocation(seen);
    // The task is taken as it is, without the disguise RefreshSeenTaskType gives to attacks and
    // supporting tasks.
    m_kind = real->GetTaskType();
    // This also takes over the real establishment, which must be in place before the footprint is
    // worked out below.
    SetIdentified(true);
    SetStatus(real->GetStatus());
    SetRemovalReason(real->GetRemovalReason());
    SetStatusTime(real->GetStatusTime());
    SetFacing(real->GetFacing());
    SetMoveRate(real->GetMoveRate());
    SetRoutStatus(real->GetRoutStatus());
    SetFormation(real->GetFormation());
    SetDeployment(real->GetDeployment());
    SetPersonnel(real->GetPersonnel());
    SetCohesion(real->GetCohesion());
    SetFatigue(real->GetFatigue());
    SetMorale(real->GetMorale());
    SetExperience(real->GetExperience());
    SetTraining(real->GetTraining());
    SetFitness(real->GetFitness());
    SetAggression(real->GetAggression());
    SetStubbornness(real->GetStubbornness());
    SetAfvRatio(real->GetAfvRatio());
    SetOtherVehicleRatio(real->GetOtherVehicleRatio());
    SetHeavyWeaponRatio(real->GetHeavyWeaponRatio());
    SetInfantryWeaponRatio(real->GetInfantryWeaponRatio());
    SetWeaponRatio(real->GetWeaponRatio());
    SetAmmoLevel(real->GetAmmoLevel());
    SetFuelLevel(real->GetFuelLevel());
    // The status was copied above, so this follows the real unit's state; the true formation is
    // used here instead of Vee.
    if (IsOnMap())
        AdjustPictureFootprint(GetFormation());
    MarkModified();
}

void ScenIntelEnemyForce::AdjustPictureFootprint(std::int32_t formation)
{
    const EstabForce* estab = GetEstab();
    // A picture without an establishment counts as no base and is spaced out.
    const bool base = estab != nullptr && estab->GetRole() == kEstabRoleBase;
    AdjustFootprintForTask(formation, !base, kNoRouteProgress, nullptr);
}
