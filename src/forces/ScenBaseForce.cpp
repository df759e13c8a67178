/*
 * Keeps the state shared by real units and the pictures of them, and derives combat figures from
 * it. The establishment supplies full-strength values, which the getters scale by the unit's
 * current ratios; without an establishment they fall back to zero, foot movement or a default
 * icon. Setters of saved state store the value and mark the object modified. Those that change the
 * ground a unit covers also call NoteFootprintChanged, which keeps the placement log and the area
 * index in step. Serialize reads and writes the same state in one fixed order.
 */
#include "forces/ScenBaseForce.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "forces/GameAnimForce.h"
#include "foundation/FPPolarCoord.h"
#include "intel/MapReachableSearch.h"
#include "intel/ScenForcePlacementLog.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodAbstractFactoryImp.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "events/ScenWeatherRegion.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenForceAreaIndex.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// Built during static initialisation from the parent's class ID and the registry. GetClass hands
// out this same object.
const CPodClassImp<ScenBaseForce, CPodAbstractFactoryImp<ScenBaseForce>> s_scenBaseForceClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Lower edges of the range bands 1..7; band 0 lies under the first.
constexpr std::int32_t kScenBaseForceBandEdges[] = {100, 200, 300, 600, 1100, 1600, 2100};

// pi/8: the octant of a direction is taken half an octant back.
constexpr CPodFloat kScenBaseForceHalfOctant = CPodFloat(0.392699081);

// The establishment's movement types that need vehicles.
bool IsVehicleMoveType(std::int32_t moveType)
{
    return moveType == kEstabMoveHalfTracked || moveType == kEstabMoveTracked || moveType == kEstabMoveWheeled;
}
} // namespace

std::int32_t GetOctantOfAngle(CPodFloat angle)
{
    // The angle becomes a vector of length 1 first, so that the point type's own octant rule
    // decides.
    return FPPoint<CPodFloat>(FPPolarCoord<CPodFloat>(angle, CPodFloat(1))).GetOctant();
}

ScenBaseForce::ScenBaseForce() : m_estab(&GetCurrentEstabDatabase) {}

ScenBaseForce::~ScenBaseForce() = default;

const CPodClass& ScenBaseForce::GetClass() const
{
    return s_scenBaseForceClass;
}

std::int32_t ScenBaseForce::GetRangeBand(std::int32_t range) noexcept
{
    // A negative range or one beyond kMaxFireRange gives -1, so a caller must test the result
    // before using it as an index.
    if (range < 0 || range > kMaxFireRange)
        return -1;
    // The band is the number of edges at or below the range: 99 passes none and gives 0, 100 gives
    // 1, and 650 passes 100, 200, 300 and 600 and gives 4.
    std::int32_t band = 0;
    for (std::int32_t edge : kScenBaseForceBandEdges)
        if (range >= edge)
            ++band;
    return band;
}

char* ScenBaseForce::CopyText(const std::string& text, std::span<char> buffer)
{
    // With no room even for the terminator, nothing is written and the caller gets null.
    if (buffer.empty())
        return nullptr;
    // One byte is kept for the terminator and longer text is cut: "Battalion" in a buffer of 8
    // becomes "Battali".
    const std::size_t length = std::min(text.size(), buffer.size() - 1);
    std::memcpy(buffer.data(), text.data(), length);
    buffer[length] = '\0';
    return buffer.data();
}

void ScenBaseForce::SerializeEnumeration(CPodArchive& archive, std::int32_t& value, std::int32_t count)
{
    // The value takes one byte in the file. Only loading checks it, so saving writes what the
    // field holds.
    archive.SerializeIntAsByte(value);
    if (archive.IsLoading() && !IsInValueSet(value, count)) {
        // A byte outside the value set would index past the word tables.
        value = 0;
        // The archive is marked as failed while the field holds a valid 0, so the rest of the
        // object can still be read without a bad index.
        archive.SetFailed();
    }
}

// The order of these calls is the file layout for both directions. A field that is added needs a
// version test like those on the weapon ratio and the stock levels, or older files would be read
// out of step.
void ScenBaseForce::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeStorable(m_estab);
    SerializeEnumeration(archive, m_status, kScenForceStatusCount);
    SerializeEnumeration(archive, m_removalReason, kScenRemovalReasonCount);
    archive.SerializeStorable(m_statusTime);
    archive.SerializeStorable(m_location);
    archive.SerializeFloat(m_facing);
    archive.SerializeFloat(m_moveRate);
    SerializeEnumeration(archive, m_deployment, kScenDeploymentCount);
    SerializeEnumeration(archive, m_formation, kScenFormationTypeCount);
    archive.SerializeInt32(m_frontage);
    archive.SerializeInt32(m_depth);
    // A unit read from a file stands where no area index saw it go.
    if (archive.IsLoading() && IsRealForce())
        ScenForceAreaIndex::NoteUntrackedChange();
    archive.SerializeIntAsByte(m_reservedState);
    SerializeEnumeration(archive, m_routStatus, kScenRoutStatusCount);
    archive.SerializeFloat(m_staffQuality);
    archive.SerializeInt32(m_personnel);
    // The order of this list is file order too, so moving an entry would swap values between
    // fields of existing files.
    for (CPodFloat* value : {&m_personnelRatio, &m_cohesion, &m_fatiguePoints, &m_morale, &m_experience, &m_training,
                             &m_fitness, &m_aggression, &m_stubbornness, &m_afvRatio, &m_otherVehicleRatio,
                             &m_heavyWeaponRatio, &m_infantryWeaponRatio})
        archive.SerializeFloat(*value);
    // Older files leave the weapon ratio to the unit class to recompute.
    if (version >= ScenVersions::kScenVersionUnitWeaponRatio)
        archive.SerializeFloat(m_weaponRatio);
    archive.SerializeFloat(m_ammoLevel);
    archive.SerializeFloat(m_fuelLevel);
    archive.SerializeFloat(m_basicsLevel);
    // Older files keep the stock levels at 1.
    if (version >= ScenVersions::kScenVersionUnitStockLevels) {
        archive.SerializeFloat(m_ammoStockLevel);
        archive.SerializeFloat(m_fuelStockLevel);
        archive.SerializeFloat(m_basicsStockLevel);
    }
    // A force read again in place may stand elsewhere.
    if (archive.IsLoading())
        ScenForcePlacementLog::NoteChanged(*this);
}

void ScenBaseForce::Delete()
{
    // Observers are told first, while the establishment and the other fields can still be read.
    Notify(kDeletingCode, this);
    if (!m_estab.IsNull())
        m_estab.SetNull();
    MarkModified();
    // A picture of a deleted unit is left without a real unit.
    ScenForcePlacementLog::NoteChanged(*this);
    // This comes last, since the database may destroy the object; no member may be touched after
    // it.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

// ----- Establishment -----

EstabForce* ScenBaseForce::GetEstab() const
{
    return m_estab.Get();
}

void ScenBaseForce::SetEstab(EstabForce* estab)
{
    // Assigning null clears the reference, and the provider that the constructor set is then given
    // to it again.
    m_estab = estab;
    if (estab == nullptr)
        m_estab.SetSourceProvider(&GetCurrentEstabDatabase);
    NoteCommandLinksChanged();
    MarkModified();
}

bool ScenBaseForce::IsEstabMissing() const
{
    return GetEstab() == nullptr;
}

std::int32_t ScenBaseForce::GetMoveType() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return kEstabMoveFoot;
    const std::int32_t moveType = estab->GetMoveType();
    // A unit whose vehicles are all gone walks, whatever its establishment says. A base is exempt
    // and keeps its vehicle movement type.
    if (IsVehicleMoveType(moveType) && GetAFVCount() == 0 && GetOtherVehicleCount() == 0 &&
        estab->GetRole() != kEstabRoleBase)
        return kEstabMoveFoot;
    return moveType;
}

std::int16_t ScenBaseForce::GetScaledBridgingCount() const
{
    const EstabForce* estab = GetEstab();
    // The engineer value shrinks with the personnel: a value of 12 at a ratio of 0.5 gives 6.
    return estab != nullptr ? ScaleFigure(estab->GetEngineerValue(), m_personnelRatio) : std::int16_t{0};
}

std::int16_t ScenBaseForce::ScaleFigure(std::int32_t figure, CPodFloat ratio)
{
    // The product is cut to 16 bits, so figure times ratio must stay within 32767. A figure of 40
    // at 0.75 gives 30.
    return static_cast<std::int16_t>((CPodFloat(figure) * ratio).ToInt());
}

void ScenBaseForce::ScaleTableRow(const BandRow& estabRow, BandRow& bands) const
{
    for (std::size_t band = 0; band < bands.size(); ++band)
        bands[band] = ScaleFigure(estabRow[band], m_personnelRatio);
}

// ----- Establishment-scaled combat values -----

std::int16_t ScenBaseForce::GetAFVArmour() const
{
    const EstabForce* estab = GetEstab();
    // Armour follows the share of AFVs left, not the personnel, so losing men alone does not lower
    // it.
    return estab != nullptr ? ScaleFigure(estab->GetArmourValue(), m_afvRatio) : std::int16_t{0};
}

CPodFloat ScenBaseForce::GetArmourPerAFV() const
{
    const EstabForce* estab = GetEstab();
    // An establishment without armoured vehicles gives 0 instead of a division by zero. Both
    // figures below come from the establishment, so the result does not change with the unit's
    // losses.
    if (estab == nullptr || estab->GetArmouredVehicleCount() == 0)
        return CPodFloat();
    return CPodFloat::FromRatio(estab->GetArmourValue(), estab->GetArmouredVehicleCount());
}

void ScenBaseForce::GetAPerFirepowerTable(std::int32_t row, BandRow& bands) const
{
    // Cleared first, so that a missing establishment or a row out of range leaves zeros and not
    // the caller's old contents.
    bands.fill(0);
    if (const EstabForce* estab = GetEstab(); estab != nullptr && IsInValueSet(row, kFireRowCount)) {
        EstabForce::BandRow estabRow{};
        estab->GetAPerTable(row, estabRow);
        ScaleTableRow(estabRow, bands);
    }
}

std::int16_t ScenBaseForce::GetAPerFirepower(std::int32_t row, std::int32_t range) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? ScaleFigure(estab->GetAPerFirepower(row, range), m_personnelRatio) : std::int16_t{0};
}

void ScenBaseForce::GetAArmFirepowerTable(std::int32_t row, BandRow& bands) const
{
    // Zeros come first here as well, for the same reason as in GetAPerFirepowerTable; the row is
    // then scaled by the personnel ratio.
    bands.fill(0);
    if (const EstabForce* estab = GetEstab(); estab != nullptr && IsInValueSet(row, kFireRowCount)) {
        EstabForce::BandRow estabRow{};
        estab->GetAArmTable(row, estabRow);
        ScaleTableRow(estabRow, bands);
    }
}

std::int16_t ScenBaseForce::GetAArmFirepower(std::int32_t row, std::int32_t range) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? ScaleFigure(estab->GetAArmFirepower(row, range), m_personnelRatio) : std::int16_t{0};
}

void ScenBaseForce::GetAAirFirepowerTable(std::int32_t row, BandRow& bands) const
{
    // Handled like the other two tables, so all three shrink together when the personnel ratio
    // drops.
    bands.fill(0);
    if (const EstabForce* estab = GetEstab(); estab != nullptr && IsInValueSet(row, kFireRowCount)) {
        EstabForce::BandRow estabRow{};
        estab->GetAAirTable(row, estabRow);
        ScaleTableRow(estabRow, bands);
    }
}

std::int16_t ScenBaseForce::GetAAirFirepower(std::int32_t row, std::int32_t range) const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? ScaleFigure(estab->GetAAirFirepower(row, range), m_personnelRatio) : std::int16_t{0};
}

std::int16_t ScenBaseForce::GetBombardFirepower(std::int32_t row) const
{
    const EstabForce* estab = GetEstab();
    // Bombardment depends on the heavy weapons left, so this uses their ratio where the other
    // firepower figures use the personnel ratio.
    return estab != nullptr ? ScaleFigure(estab->GetBombardFirepower(row), m_heavyWeaponRatio) : std::int16_t{0};
}

// ----- Shared slots -----

const EstabForceIcon& ScenBaseForce::GetIcon() const
{
    const EstabForce* estab = GetEstab();
    // The result is a reference, so a unit without an establishment needs a real icon to refer to.
    return estab != nullptr ? estab->GetIcon() : GetFallbackForceIcon();
}

ScenWeatherRegion* ScenBaseForce::GetWeatherRegion() const
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
}

FPColor ScenBaseForce::GetPrimaryColour() const
{
    const ScenCommand* command = GetCommand();
    return command != nullptr ? command->GetPrimaryColour() : FPColor();
}

FPColor ScenBaseForce::GetSecondaryColour() const
{
    const ScenCommand* command = GetCommand();
    return command != nullptr ? command->GetSecondaryColour() : FPColor();
}

CPodFloat ScenBaseForce::GetFatigue() const
{
    // Fatigue is stored in points. This undoes the scaling in SetFatigue, so a value reads back as
    // set unless the limits in SetFatiguePoints changed it.
    return m_fatiguePoints / kFatiguePointsPerUnit;
}

std::int32_t ScenBaseForce::GetFacingOctant() const
{
    return GetOctantOfAngle(m_facing - kScenBaseForceHalfOctant);
}

std::int32_t ScenBaseForce::GetRelativeBearingSector(const ScenBaseForce& other) const
{
    // Each coordinate is converted before the subtraction, so the offset is not formed in 32-bit
    // integers.
    FPPoint<CPodFloat> offset(CPodFloat(other.GetLocation().x) - CPodFloat(GetLocation().x),
                              CPodFloat(other.GetLocation().y) - CPodFloat(GetLocation().y));
    // Turning the offset by this unit's facing makes the sector relative to its front and not to
    // the map.
    offset.Rotate(m_facing);
    return offset.GetSector();
}

std::int32_t ScenBaseForce::GetDirectionCode(const ScenBaseForce& other) const
{
    // Two units on the same spot have no bearing between them, so the case is answered before
    // BearingTo is asked.
    if (GetLocation() == other.GetLocation())
        return 0;
    return GetOctantOfAngle(GetLocation().BearingTo(other.GetLocation()));
}

std::int32_t ScenBaseForce::GetRadius() const noexcept
{
    // A road column is taken as a line, so only its depth counts: a depth of 900 gives 450.
    if (m_formation == kScenFormationRoadColumn)
        return m_depth / 2;
    // A quarter of the sum is half the average side: a frontage of 400 and a depth of 200 give 600
    // / 4 = 150. The sum is formed in 64 bits so that it cannot overflow.
    return static_cast<std::int32_t>((std::int64_t{m_frontage} + m_depth) / 4);
}

void ScenBaseForce::NoteFootprintChanged()
{
    // The sides' filings of known enemies follow every force, pictures included.
    ScenForcePlacementLog::NoteChanged(*this);
    // A picture stops here, since only real units are reported to the area index.
    if (!IsRealForce())
        return;
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    CPodDatabase* database = GetDatabase();
    // The scenario can follow the change by object ID only for a unit of its own database. A unit
    // outside it, or one without an ID yet, is reported as an untracked change instead.
    if (scenario != nullptr && database != nullptr && HasObjectID() && scenario->GetDatabase() == database)
        scenario->NoteForceFootprintChanged(GetObjectID());
    else
        ScenForceAreaIndex::NoteUntrackedChange();
}

// ----- Setters -----

void ScenBaseForce::SetStatus(std::int32_t status)
{
    // The status must be stored before the calls below, so that whoever they reach sees the new
    // value.
    m_status = status;
    MarkModified();
    NoteFootprintChanged();
    // A running game announces status changes through its own events.
    if (CurrentDocumentIsEditor())
        Notify(kStatusSetCode, this);
}

void ScenBaseForce::SetRemovalReason(std::int32_t reason)
{
    m_removalReason = reason;
    MarkModified();
}

void ScenBaseForce::SetStatusTime(FPDateTime time)
{
    m_statusTime = time;
    MarkModified();
}

void ScenBaseForce::SetAnimRefreshPending(bool pending) noexcept
{
    // This flag is not part of Serialize, so the setter does not mark the object modified. A unit
    // without an animation object just keeps the flag.
    m_animRefreshPending = pending;
    if (pending && m_animForce != nullptr)
        m_animForce->NoteUnitChanged();
}

void ScenBaseForce::NoteWatchedChange() noexcept
{
    m_displayWatched = false;
    if (m_animForce != nullptr)
        m_animForce->NoteUnitChanged();
}

void ScenBaseForce::SetLocation(const FPPoint<std::int32_t>& location)
{
    // Stored before the snap, because SnapToPassableCell works on m_location in place. The
    // position read back can therefore differ from the one passed in.
    m_location = location;
    // Only a real unit on the map or due as a reinforcement is moved to passable ground. SetStatus
    // does not snap, so a unit given its location under another status stays on that exact point
    // until the location is set again.
    if (IsRealForce() && (m_status == kScenForceOnMap || m_status == kScenForceReinforcement)) {
        ScenScenario* scenario = ScenScenario::GetCurrentScenario();
        MapTerrainTable* terrain = scenario != nullptr ? scenario->GetTerrainTable() : nullptr;
        // Before the scenario is bound to a map there is no terrain to stand on.
        if (terrain != nullptr)
            SnapToPassableCell(*terrain, m_location, GetMoveType(), 0);
    }
    MarkModified(kDisplayState);
    // Noted after the snap, so that the log and the index work from the final position.
    NoteFootprintChanged();
}

void ScenBaseForce::SetFacing(CPodFloat facing)
{
    m_facing = facing;
    MarkModified(kDisplayState);
    // Turning counts as a footprint change, since a unit wider than it is deep covers other ground
    // when it faces another way.
    NoteFootprintChanged();
}

void ScenBaseForce::SetMoveRate(CPodFloat rate)
{
    m_moveRate = rate;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetDeployment(std::int32_t deployment)
{
    m_deployment = deployment;
    // Deployment does not enter GetRadius, and unlike the formation it is not reported as a
    // footprint change.
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetFormation(std::int32_t formation)
{
    m_formation = formation;
    MarkModified(kDisplayState);
    // The formation decides how GetRadius works, so entering or leaving road column changes the
    // radius even with the same frontage and depth.
    NoteFootprintChanged();
}

void ScenBaseForce::SetFrontage(std::int32_t frontage)
{
    m_frontage = frontage;
    MarkModified(kDisplayState);
    NoteFootprintChanged();
}

void ScenBaseForce::SetDepth(std::int32_t depth)
{
    m_depth = depth;
    MarkModified(kDisplayState);
    NoteFootprintChanged();
}

void ScenBaseForce::SetRoutStatus(std::int32_t routStatus)
{
    m_routStatus = routStatus;
    MarkModified();
}

void ScenBaseForce::SetStaffQuality(CPodFloat quality)
{
    m_staffQuality = quality;
    MarkModified();
}

void ScenBaseForce::SetPersonnel(std::int32_t personnel)
{
    m_personnel = personnel;
    const EstabForce* estab = GetEstab();
    // The ratio follows from the establishment's full strength: 90 of 120 gives 0.75. Without an
    // establishment, or with a full strength of 0, it is 0, and the figures scaled by it drop to 0
    // as well. SetEstab does not work it out again, so personnel must be set after the
    // establishment.
    if (estab != nullptr && estab->GetFullStrength() != 0)
        m_personnelRatio = CPodFloat::FromRatio(personnel, estab->GetFullStrength());
    else
        m_personnelRatio = CPodFloat();
    MarkModified();
}

void ScenBaseForce::SetCohesion(CPodFloat cohesion)
{
    // Stored as given, without the limits that fatigue and morale have.
    m_cohesion = cohesion;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetFatiguePoints(CPodFloat points)
{
    // The clamp changes the parameter itself, so the member only receives a value from 0 to
    // kMaxFatiguePoints.
    Clamp(CPodFloat(0), points, CPodFloat(kMaxFatiguePoints));
    m_fatiguePoints = points;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetFatigue(CPodFloat fatigue)
{
    // Going through SetFatiguePoints applies the same limits and marks the object modified once.
    SetFatiguePoints(fatigue * kFatiguePointsPerUnit);
}

void ScenBaseForce::SetMorale(CPodFloat morale)
{
    // The lower limit is kMinMorale and not 0, so no call to this setter can push morale below
    // that floor.
    Clamp(kMinMorale, morale, CPodFloat(1));
    m_morale = morale;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetExperience(CPodFloat value)
{
    m_experience = value;
    MarkModified();
}

void ScenBaseForce::SetTraining(CPodFloat value)
{
    m_training = value;
    MarkModified();
}

void ScenBaseForce::SetFitness(CPodFloat value)
{
    m_fitness = value;
    MarkModified();
}

void ScenBaseForce::SetAggression(CPodFloat value)
{
    m_aggression = value;
    MarkModified();
}

void ScenBaseForce::SetStubbornness(CPodFloat value)
{
    m_stubbornness = value;
    MarkModified();
}

void ScenBaseForce::SetAfvRatio(CPodFloat ratio)
{
    // GetAFVArmour multiplies by this ratio, so a change shows in the armour at once. The ratio is
    // not limited here, and a value above 1 would raise the armour above the establishment's
    // figure.
    m_afvRatio = ratio;
    MarkModified(kDisplayStores);
}

void ScenBaseForce::SetOtherVehicleRatio(CPodFloat ratio)
{
    m_otherVehicleRatio = ratio;
    MarkModified(kDisplayStores);
}

void ScenBaseForce::SetHeavyWeaponRatio(CPodFloat ratio)
{
    // Bombardment firepower scales with this ratio: at 0.5 a unit keeps half of its
    // establishment's figure.
    m_heavyWeaponRatio = ratio;
    MarkModified(kDisplayStores);
}

void ScenBaseForce::SetInfantryWeaponRatio(CPodFloat ratio)
{
    m_infantryWeaponRatio = ratio;
    MarkModified(kDisplayStores);
}

void ScenBaseForce::SetWeaponRatio(CPodFloat ratio)
{
    // Set on its own: changing the heavy or infantry weapon ratio above does not update it, so a
    // caller that changes those must set this one too.
    m_weaponRatio = ratio;
    MarkModified(kDisplayStores);
}

void ScenBaseForce::SetAmmoLevel(CPodFloat level)
{
    m_ammoLevel = level;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetFuelLevel(CPodFloat level)
{
    m_fuelLevel = level;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetBasicsLevel(CPodFloat level)
{
    m_basicsLevel = level;
    MarkModified(kDisplayState);
}

void ScenBaseForce::SetAmmoStockLevel(CPodFloat level)
{
    // The stock levels are marked modified without the kDisplayState argument that the ammo, fuel
    // and basics levels pass.
    m_ammoStockLevel = level;
    MarkModified();
}

void ScenBaseForce::SetFuelStockLevel(CPodFloat level)
{
    m_fuelStockLevel = level;
    MarkModified();
}

void ScenBaseForce::SetBasicsStockLevel(CPodFloat level)
{
    m_basicsStockLevel = level;
    MarkModified();
}

ScenSideIntel* ScenBaseForce::GetSideIntel() const
{
    ScenSide* side = GetSide();
    // The pointer leads into the side object, so it is good only as long as that side exists. A
    // unit without a side gives null.
    return side != nullptr ? &side->GetSideIntel() : nullptr;
}

ScenSideIntel* ScenBaseForce::GetSideIntel2() const
{
    ScenSide* side = GetSide();
    return side != nullptr ? &side->GetSideIntel2() : nullptr;
}

ScenSideIntel* ScenBaseForce::GetEnemySideIntel2() const
{
    const ScenSide* side = GetSide();
    // Null comes back both when the unit has no side and when its side has no enemy, so callers
    // must test the result.
    ScenSide* enemy = side != nullptr ? side->GetEnemySide() : nullptr;
    return enemy != nullptr ? &enemy->GetSideIntel2() : nullptr;
}
