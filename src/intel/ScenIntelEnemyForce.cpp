/*
 * Answers questions about an enemy unit with what one side believes rather than with the facts.
 * The answers draw on the linked real unit, mostly behind a gate on m_identified or m_quality, on
 * the picture's own establishment scaled by the ratios the picture holds, and on the gap between
 * its location and m_lastKnownLocation, which stands for movement. When a source is null or a gate
 * is shut the answer is usually empty, null or zero, so callers must take that as a normal result.
 * The setters store the belief and mark the picture modified.
 */
#include "intel/ScenIntelEnemyForce.h"

#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "estab/EstabUnitAmmo.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "events/ScenEvent.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenForcePlacementLog.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <algorithm>
#include <cstring>

namespace
{
const CPodClassImp<ScenIntelEnemyForce, CPodFactoryImp<ScenIntelEnemyForce>> s_scenIntelEnemyForceClass(
    ScenBaseForce::GetStaticClassID(), *CPodClassRegistry::Get());

// pi/8: a direction is read half an octant back.
constexpr CPodFloat kScenIntelHalfOctant = CPodFloat(0.392699081);
// The task types a picture shows for a unit seen standing or moving.
constexpr std::int32_t kScenIntelTaskDefend = 13;
constexpr std::int32_t kScenIntelTaskMove = 0;
// A report younger than this still shows what the unit is doing.
constexpr std::uint32_t kScenIntelFreshMinutes = 5;
} // namespace

ScenIntelEnemyForce::~ScenIntelEnemyForce() = default;

const CPodClass& ScenIntelEnemyForce::GetClass() const
{
    return s_scenIntelEnemyForceClass;
}

// The order of these calls is the stored layout, base part first. Moving, dropping or inserting
// one shifts every field after it for data already written.
void ScenIntelEnemyForce::Serialize(CPodArchive& archive)
{
    ScenBaseForce::Serialize(archive);
    archive.SerializeStorable(m_realForce);
    archive.SerializeStorable(m_ownerSide);
    archive.SerializeByte(m_identified);
    archive.SerializeInt32(m_kind);
    archive.SerializeFloat(m_quality);
    archive.SerializeFloat(m_error);
    archive.SerializeStorable(m_lastSeen);
    archive.SerializeStorable(m_reportingInterval);
    archive.SerializeStorable(m_lastKnownLocation);
}

// ----- Pass-through answers -----

char* ScenIntelEnemyForce::CopyName(std::span<char> buffer) const
{
    return CopyText(GetName(), buffer);
}

std::string ScenIntelEnemyForce::GetName() const
{
    // An unidentified picture and a missing real unit both end as a null pointer here, so the
    // single test below covers both cases.
    const ScenRealForce* real = m_identified ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetName() : std::string();
}

std::string ScenIntelEnemyForce::GetSecondName() const
{
    // An identified picture whose real unit is gone falls through to the establishment's
    // description instead of returning an empty text.
    if (m_identified)
        if (const ScenRealForce* real = GetRealForce())
            return real->GetSecondName();
    // Unidentified: what the establishment looks like, "Infantry Battalion".
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return std::string();
    return std::string(GetForceIconTypeName(estab->GetIcon().GetValue(3))) + " " +
           GetForceSizeName(estab->GetSize());
}

std::string ScenIntelEnemyForce::GetHistory() const
{
    const ScenRealForce* real = m_identified ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetHistory() : std::string();
}

ScenCommander* ScenIntelEnemyForce::GetCommander() const
{
    const ScenRealForce* real = m_identified ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetCommander() : nullptr;
}

EstabService* ScenIntelEnemyForce::GetService() const
{
    // This gate is the quality, not m_identified: at quality 0.5 an unidentified picture gives its
    // service and nation while GetName stays empty.
    const ScenRealForce* real = m_quality >= kServiceQuality ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetService() : nullptr;
}

EstabNation* ScenIntelEnemyForce::GetNation() const
{
    const ScenRealForce* real = m_quality >= kServiceQuality ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetNation() : nullptr;
}

ScenSide* ScenIntelEnemyForce::GetSide() const
{
    // No gate applies: even at quality 0 the side is known. This is the side the real unit belongs
    // to, not m_ownerSide, which holds the picture.
    const ScenRealForce* real = GetRealForce();
    return real != nullptr ? real->GetSide() : nullptr;
}

ScenCommand* ScenIntelEnemyForce::GetCommand() const
{
    // The command needs 0.8, twice the quality for the nation, so at 0.5 GetNation can answer
    // while this returns null.
    const ScenRealForce* real = m_quality >= kCommandQuality ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetCommand() : nullptr;
}

CPodFloat ScenIntelEnemyForce::GetPositionFactor() const
{
    const ScenRealForce* real = m_quality >= kCommandQuality ? GetRealForce() : nullptr;
    return real != nullptr ? real->GetPositionFactor() : CPodFloat();
}

// ----- Estimates from the establishment -----

std::int32_t ScenIntelEnemyForce::EstimateCount(std::int32_t estabCount, CPodFloat ratio)
{
    // Nothing listed or a ratio of zero stays 0; the minimum of 1 below must not invent equipment
    // in those cases.
    if (estabCount <= 0 || ratio <= CPodFloat())
        return 0;
    // The product is cut to its integer part and then raised to at least 1: 12 at ratio 0.5 gives
    // 6, while 3 at 0.2 gives 0.6, cut to 0 and shown as 1.
    return std::max(1, (CPodFloat(estabCount) * ratio).ToInt());
}

std::int32_t ScenIntelEnemyForce::EstimateItem(const EstabEquipment* item, std::int32_t estabCount) const
{
    // Infantry weapons are the fallback: a null item, or one that is neither a vehicle nor a
    // mortar, gun or rocket, keeps this ratio.
    CPodFloat ratio = GetInfantryWeaponRatio();
    // The IsKindOf test has to come before the static_cast, which does no check of its own.
    if (item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID()))
        ratio = static_cast<const EstabVehicle*>(item)->IsAFV() ? GetAfvRatio() : GetOtherVehicleRatio();
    else if (item != nullptr && item->IsKindOf(EstabWeapon::GetStaticClassID()) &&
             static_cast<const EstabWeapon*>(item)->IsMortarGunOrRocket())
        ratio = GetHeavyWeaponRatio();
    // There is no minimum of 1 here, unlike EstimateCount, so 3 at ratio 0.2 gives 0. Since each
    // item is cut separately, item estimates need not add up to a total: two entries of 3 at 0.5
    // give 1 each, but 6 at 0.5 gives 3.
    return (CPodFloat(estabCount) * ratio).ToInt();
}

std::int32_t ScenIntelEnemyForce::GetEquipmentCount(const EstabEquipment* item) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? EstimateItem(item, estab->CountItem(item, false)) : 0;
}

void ScenIntelEnemyForce::ForEachEquipment(const EquipmentVisitor& visitor) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return;
    for (const EstabUnitEquipment& entry : estab->GetEquipmentList()) {
        EstabEquipment* item = entry.GetEquipment();
        // Entries whose estimate is 0 are still passed on, so a visitor must accept a count of 0.
        visitor(item, EstimateItem(item, entry.GetCount()));
    }
}

std::int32_t ScenIntelEnemyForce::GetAFVCount() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? EstimateCount(estab->GetArmouredVehicleCount(), GetAfvRatio()) : 0;
}

std::int32_t ScenIntelEnemyForce::GetOtherVehicleCount() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? EstimateCount(estab->GetOtherVehicleCount(), GetOtherVehicleRatio()) : 0;
}

std::int32_t ScenIntelEnemyForce::GetHeavyWeaponCount() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? EstimateCount(estab->GetHeavyWeaponCount(), GetHeavyWeaponRatio()) : 0;
}

std::int32_t ScenIntelEnemyForce::GetInfantryWeaponCount() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? EstimateCount(estab->GetWeaponCount(), GetInfantryWeaponRatio()) : 0;
}

std::int32_t ScenIntelEnemyForce::GetAmmoTotal() const
{
    const EstabForce* estab = GetEstab();
    // Ammunition is scaled by the share of men still believed present; the picture's ammo level
    // plays no part in this or the two methods below.
    return estab != nullptr ? EstimateCount(estab->GetTotalAmmunition(), GetPersonnelRatio()) : 0;
}

std::int32_t ScenIntelEnemyForce::GetAmmoQuantity(const EstabAmmo* ammo) const
{
    const EstabForce* estab = GetEstab();
    // The result may be 0 for a listed type: 1 at a personnel ratio of 0.5 is cut to 0, whereas
    // ForEachAmmo reports at least 1 for the same entry.
    return estab != nullptr ? (CPodFloat(estab->GetAmmoQuantity(ammo)) * GetPersonnelRatio()).ToInt() : 0;
}

void ScenIntelEnemyForce::ForEachAmmo(const AmmoVisitor& visitor) const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return;
    for (const EstabUnitAmmo& entry : estab->GetAmmoList())
        visitor(entry.GetAmmo(), std::max(1, (CPodFloat(entry.GetQuantity()) * GetPersonnelRatio()).ToInt()));
}

CPodFloat ScenIntelEnemyForce::GetBasicsQuantity() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? estab->GetBasicSupplyNeed() * GetBasicsLevel() : CPodFloat();
}

CPodFloat ScenIntelEnemyForce::GetFuelQuantity() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? estab->GetFuelNeed() * GetFuelLevel() : CPodFloat();
}

// ----- Activity and direction -----

std::int32_t ScenIntelEnemyForce::GetActivityClass() const
{
    // Differing locations mean the unit was seen moving, which gives 0 before any event is looked
    // at. The difference lasts until UpdateAge brings the last known location up to the present
    // one.
    if (!(m_lastKnownLocation == GetLocation()))
        return 0;
    const ScenRealForce* real = GetRealForce();
    const ScenEvent* event = real != nullptr ? real->GetCurrentEvent() : nullptr;
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    const FPDateTime now = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    // The limit is inclusive: a unit last seen at 10:00 still shows its event at 10:05, and after
    // that falls back to 2.
    if (event == nullptr || now > m_lastSeen + FPDuration::FromMinutes(kScenIntelFreshMinutes))
        return 2;
    const std::int32_t type = event->GetEventType();
    return type == 0 || type == 3 || type == 7 ? 1 : 2;
}

// A unit seen moving heads along the line from its last known to its present location; otherwise
// the believed facing is used.
std::int32_t ScenIntelEnemyForce::GetHeadingOctant() const
{
    CPodFloat direction = GetFacing();
    if (!(m_lastKnownLocation == GetLocation()))
        direction = m_lastKnownLocation.BearingTo(GetLocation());
    // The angle is in radians. After the shift by half an octant the index goes one step back,
    // wrapping at the bottom: 3 becomes 2 and 0 becomes 7.
    const std::int32_t octant = GetOctantOfAngle(direction - kScenIntelHalfOctant);
    return octant == 0 ? 7 : octant - 1;
}

std::int32_t ScenIntelEnemyForce::GetLastActivityTaskType() const
{
    // What the real unit's task event shows; without one the unit is
    // thought to defend, or to move when it has been seen moving.
    return m_lastKnownLocation == GetLocation() ? kScenIntelTaskDefend : kScenIntelTaskMove;
}

// ----- Own members -----

ScenRealForce* ScenIntelEnemyForce::GetRealForce() const
{
    return m_realForce.Get();
}

void ScenIntelEnemyForce::SetRealForce(ScenRealForce* force)
{
    m_realForce = force;
    MarkModified();
    // The log is told after the link is stored, so the picture it receives already points to the
    // new unit.
    ScenForcePlacementLog::NoteChanged(*this);
}

ScenSide* ScenIntelEnemyForce::GetOwnerSide() const
{
    return m_ownerSide.Get();
}

void ScenIntelEnemyForce::SetOwnerSide(ScenSide* side)
{
    m_ownerSide = side;
    MarkModified();
}

// Identification copies the real unit's establishment, but clearing the flag leaves the current
// one in place. Code that drops the identity and wants a guess instead has to set it, as UpdateAge
// does.
void ScenIntelEnemyForce::SetIdentified(bool identified)
{
    m_identified = identified;
    if (identified)
        if (const ScenRealForce* real = GetRealForce())
            SetEstab(real->GetEstab());
    MarkModified();
}

void ScenIntelEnemyForce::SetKind(std::int32_t kind)
{
    m_kind = kind;
    MarkModified();
}

// The value is stored as given, without a clamp, and the identity, error and time of sighting stay
// untouched.
void ScenIntelEnemyForce::SetQuality(CPodFloat quality)
{
    m_quality = quality;
    MarkModified();
}

void ScenIntelEnemyForce::SetLastSeenTime(FPDateTime time)
{
    m_lastSeen = time;
    MarkModified();
}

// A zero interval puts the picture straight into the oldest age band, so the next UpdateAge
// forgets it.
void ScenIntelEnemyForce::SetReportingInterval(FPDuration interval)
{
    m_reportingInterval = interval;
    MarkModified();
}

// A value different from GetLocation makes the picture count as moving in GetActivityClass,
// GetHeadingOctant and GetLastActivityTaskType.
void ScenIntelEnemyForce::SetLastKnownLocation(const FPPoint<std::int32_t>& location)
{
    m_lastKnownLocation = location;
    MarkModified();
}
