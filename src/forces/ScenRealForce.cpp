/*
 * Holds the state of one unit: its stored form, its links to other units and objects, its
 * equipment and supply, its time stamps and the answers derived from them. Serialize reads or
 * writes the fields in a fixed order, and after a good load ApplyLoadFixUps fills in what older
 * versions did not keep. Setters store their value and mark the unit modified, in some cases for
 * one part of the display only; a few also cancel events, undo a mutual link or add to the action
 * history. Linked objects can be null, so the queries test them and fall back to a neutral value.
 */
#include "forces/ScenRealForce.h"

#include "estab/EstabAmmo.h"
#include "estab/EstabForce.h"
#include "estab/EstabService.h"
#include "estab/EstabSubEquipment.h"
#include "estab/EstabVehicle.h"
#include "estab/EstabWeapon.h"
#include "events/ScenEvent.h"
#include "events/ScenMoveEvent.h"
#include "forces/GameAnimForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/FPFixed64.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace
{
// An object at namespace scope, so the class is set up with the registry during static
// initialisation, before the program loads any unit. GetClass hands out this same object.
const CPodClassImp<ScenRealForce, CPodFactoryImp<ScenRealForce>> s_scenRealForceClass(
    ScenBaseForce::GetStaticClassID(), *CPodClassRegistry::Get());

// Task types the unit's answers name (the task enumerations are not
// included here: their name lookup clashes with the establishment's).
constexpr std::int32_t kScenRealForceTaskMove = 0;
constexpr std::int32_t kScenRealForceTaskBombard = 9;
constexpr std::int32_t kScenRealForceTaskFire = 11;
constexpr std::int32_t kScenRealForceTaskHold = 12;
constexpr std::int32_t kScenRealForceTaskDefend = 13;
constexpr std::int32_t kScenRealForceTaskWithdraw = 15;
constexpr std::int32_t kScenRealForceTaskRest = 17;
constexpr std::int32_t kScenRealForceTaskReorg = 19;
// The bound for the task type hint when Serialize reads it as an enumeration.
constexpr std::int32_t kScenRealForceTaskTypeCount = 27;
// The event type of a move step.
constexpr std::int32_t kScenRealForceMoveEvent = 9;

// The share of deployed-only fire at which a unit relies on deploying.
constexpr CPodFloat kScenRealForceDeployedShare = CPodFloat(0.4);
// The range at which fire values are compared, and the flag the comparison passes.
constexpr std::int32_t kScenRealForceCompareRange = 100;
constexpr std::int32_t kScenRealForceCompareMode = 1;

// pi/8: a direction is read half an octant back.
constexpr CPodFloat kScenRealForceHalfOctant = CPodFloat(0.392699081);

// The three stored fire tables (personnel, armour, air) are read alike:
// a row outside the table, or a range past the last band, reads as none.
using ScenRealForceFireTable = std::array<ScenBaseForce::BandRow, ScenBaseForce::kFireRowCount>;

ScenBaseForce::BandRow ScenRealForceTableRow(const ScenRealForceFireTable& table, std::int32_t row)
{
    return IsInValueSet(row, ScenBaseForce::kFireRowCount) ? table[static_cast<std::size_t>(row)]
                                                           : ScenBaseForce::BandRow{};
}

std::int16_t ScenRealForceTableValue(const ScenRealForceFireTable& table, std::int32_t row, std::int32_t range)
{
    // The band has to be tested before the cast below, since a negative one would become a huge
    // index.
    const std::int32_t band = ScenBaseForce::GetRangeBand(range);
    if (band < 0 || !IsInValueSet(row, ScenBaseForce::kFireRowCount))
        return 0;
    return table[static_cast<std::size_t>(row)][static_cast<std::size_t>(band)];
}

// The weapon types whose pieces mounted on an item count for the weapon
// ratio: small arms, mortars, guns and rocket launchers.
bool CountsAsMountedWeapon(std::int32_t weaponType)
{
    return weaponType == kEstabWeaponSmallArm || weaponType == kEstabWeaponMortar ||
           weaponType == kEstabWeaponGun || weaponType == kEstabWeaponRocketLauncher;
}

const EstabWeapon* AsWeapon(const EstabEquipment* item)
{
    // The class test is what makes the static_cast valid. A null item gives null, so callers need
    // only one test for both cases.
    return item != nullptr && item->IsKindOf(EstabWeapon::GetStaticClassID()) ? static_cast<const EstabWeapon*>(item)
                                                                               : nullptr;
}

const EstabVehicle* AsVehicle(const EstabEquipment* item)
{
    return item != nullptr && item->IsKindOf(EstabVehicle::GetStaticClassID())
               ? static_cast<const EstabVehicle*>(item)
               : nullptr;
}

// Counts read from a file may be anything: their sums must not wrap.
std::int32_t SaturateToInt32(std::int64_t value)
{
    // A sum of 3000000000 becomes 2147483647 instead of wrapping to a negative count.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// Keeps a running tally of counts from a file where the next product of two
// int32 counts cannot make it wrap.
std::int64_t ClampWeaponTally(std::int64_t tally)
{
    // A product of two int32 counts is at most 2^62 in size. Added to a tally of at most 2^61 it
    // gives 3 * 2^61, which is still below the int64 limit of 2^63.
    constexpr std::int64_t kLimit = std::int64_t{1} << 61;
    return std::clamp(tally, -kLimit, kLimit);
}

bool IsDefaultHistory(const std::string& history)
{
    // A history of one character counts as default text whatever the character is, so
    // ApplyLoadFixUps clears it.
    return history.size() == 1 || history == ScenRealForce::kDefaultHistoryText;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
    // The length has to be tested first: for a text shorter than the suffix the subtraction would
    // wrap, and compare would throw for a start beyond the end.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Whether the list names the unit (without reading the list's objects).
bool ListsUnit(const CPodVector<CPodIDPtr<ScenRealForce>>& list, const ScenRealForce* unit)
{
    return std::any_of(list.begin(), list.end(), [unit](const CPodIDPtr<ScenRealForce>& entry) {
        return entry == unit;
    });
}
} // namespace

// These members receive the unit's address while the unit is still being built, so their
// constructors may keep the pointer but must not rely on the unit's other members yet.
ScenRealForce::ScenRealForce()
    : m_depot(this), m_sopTimes(this), m_actionHistory(this), m_planScheduling(this), m_planSlippage(this),
      m_visibleThreats(this)
{
}

ScenRealForce::~ScenRealForce() = default;

const CPodClass& ScenRealForce::GetClass() const
{
    return s_scenRealForceClass;
}

// ----- Stored form -----

void ScenRealForce::Serialize(CPodArchive& archive)
{
    // Loaded holdings are recomputed at the next refresh, whatever was kept.
    if (archive.IsLoading()) {
        m_equipmentInputs.clear();
        NoteCommandLinksChanged();
    }
    // From here on the order of the calls is the file layout, and loading and storing run through
    // the same lines. Moving a call makes existing files unreadable, and a new field needs a
    // version test of its own.
    ScenBaseForce::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeStorable(m_enemyPicture);
    archive.SerializeByte(m_playerOrdersFlag);
    // Once a read has run short, what follows is not where the layout says:
    // its bytes would be taken for a text length.
    for (std::string* text : {&m_name, &m_secondName, &m_history})
        if (archive.IsStoring() || !archive.HasFailed())
            archive.SerializeString(*text);
    archive.SerializeStorable(m_commander);
    archive.SerializeStorable(m_side);
    archive.SerializeStorable(m_task);
    archive.SerializeStorable(m_opPlan);
    SerializeEnumeration(archive, m_reactionStatus, kScenReactionStatusCount);
    archive.SerializeStorable(m_currentEvent);
    archive.SerializeIntAsByte(m_lastEventType);
    archive.SerializeStorable(m_events);
    archive.SerializeStorable(m_retreatDestination);
    archive.SerializeStorable(m_routStartTime);
    archive.SerializeStorable(m_routStartLocation);
    archive.SerializeFloat(m_indirectAmmoRatio);
    archive.SerializeInt32(m_initialPersonnel);
    archive.SerializeInt32(m_initialElementCount);
    archive.SerializeFloat(m_initialMorale);
    archive.SerializeInt32(m_visibilityRange);
    archive.SerializeFloat(m_editorFactor);
    archive.SerializeStorable(m_command);
    archive.SerializeStorable(m_superior);
    archive.SerializeStorable(m_secondSuperior);
    archive.SerializeStorable(m_subordinates);
    // For a file older than the tested version nothing is read, and the member keeps the value it
    // had unless a fallback follows. The same holds for the other version tests below.
    if (version >= ScenVersions::kScenVersionUnitAhead)
        archive.SerializeStorable(m_unitAhead);
    archive.SerializeInt32(m_reservedCount);
    archive.SerializeStorable(m_equipment);
    archive.SerializeInt32(m_afvCount);
    archive.SerializeInt32(m_otherVehicleCount);
    if (version >= ScenVersions::kScenVersionUnitFuelVehicleCount) {
        archive.SerializeInt32(m_fuelVehicleCount);
    } else if (archive.IsLoading()) {
        // Older files did not keep the count: it follows from the list.
        std::int64_t fuelVehicles = 0;
        // Relies on the equipment list having been read above. An entry of 6 vehicles that use
        // fuel adds 6; entries whose item is missing or not a vehicle add nothing.
        for (const ScenUnitEquipment& entry : m_equipment)
            if (const EstabVehicle* vehicle = AsVehicle(entry.GetItem()); vehicle != nullptr && vehicle->UsesFuel())
                fuelVehicles += entry.GetCount();
        m_fuelVehicleCount = SaturateToInt32(fuelVehicles);
    }
    archive.SerializeInt32(m_heavyWeaponCount);
    archive.SerializeInt32(m_infantryWeaponCount);
    archive.SerializeInt32(m_bridgeCount);
    if (version >= ScenVersions::kScenVersionUnitCombatTables)
        SerializeCombatTables(archive);
    if (version >= ScenVersions::kScenVersionUnitSupplyBase) {
        archive.SerializeStorable(m_base);
        archive.SerializeStorable(m_supplyEntryPoint);
    }
    // Before every unit stored a depot, only the bases of these versions did.
    bool depotRead = false;
    // While loading, IsBase can only answer once the establishment is known, so this must stay
    // behind the base class part. The flag tells the fix-ups whether the depot came from the file.
    if (version >= ScenVersions::kScenVersionUnitDepot ||
        (version >= ScenVersions::kScenVersionBaseDepot && IsBase())) {
        archive.SerializeStorable(m_depot);
        depotRead = true;
    }
    if (version >= ScenVersions::kScenVersionUnitRoute)
        archive.SerializeStorable(m_route);
    archive.SerializeStorable(m_ammo);
    archive.SerializeInt32(m_ammoTotal);
    if (version >= ScenVersions::kScenVersionUnitIndirectAmmo)
        archive.SerializeInt32(m_indirectAmmoHeld);
    archive.SerializeFloat(m_basicsQuantity);
    archive.SerializeFloat(m_fuelQuantity);
    archive.SerializeFloat(m_supplyFactor);
    if (version >= ScenVersions::kScenVersionUnitSupplyState)
        archive.SerializeIntAsByte(m_supplyState);
    if (version >= ScenVersions::kScenVersionUnitResupplyRecords)
        archive.SerializeStorable(m_resupplyRecords);
    if (version >= ScenVersions::kScenVersionUnitSuppliesInTransit) {
        archive.SerializeInt32(m_ammoInTransit);
        archive.SerializeInt32(m_basicsInTransit);
        archive.SerializeInt32(m_fuelInTransit);
    }
    archive.SerializeFloat(m_suppression);
    for (bool& flag : m_threatFlags)
        archive.SerializeByte(flag);
    archive.SerializeStorable(m_lastMoveTime);
    if (version >= ScenVersions::kScenVersionUnitRoutEndTime)
        archive.SerializeStorable(m_routEndTime);
    if (version >= ScenVersions::kScenVersionUnitHaltEndTime)
        archive.SerializeStorable(m_haltedSince);
    // The order of this list is the order in the file, so a new time must not be put in here.
    for (FPDateTime* time : {&m_lastFireTime, &m_actionTime, &m_lastAirStrikeTime, &m_lastBombardedTime,
                             &m_lastAntiArmourHitTime, &m_lastAntiPersonnelHitTime})
        archive.SerializeStorable(*time);
    if (version >= ScenVersions::kScenVersionUnitLastResupplyTime)
        archive.SerializeStorable(m_lastResupplyTime);
    if (version >= ScenVersions::kScenVersionUnitSupplyRunTime)
        archive.SerializeStorable(m_supplyRunTime);
    archive.SerializeStorable(m_lastPersonnelLossTime);
    archive.SerializeStorable(m_lastCasualtyTime);
    if (version >= ScenVersions::kScenVersionUnitUpdateTime)
        archive.SerializeStorable(m_updateTime);
    archive.SerializeStorable(m_arrivalTime);
    if (version >= ScenVersions::kScenVersionUnitBombardedMark)
        archive.SerializeByte(m_bombardedMark);
    for (std::int16_t& value : m_incomingFireVsPersonnel)
        archive.SerializeShort(value);
    for (std::int16_t& value : m_incomingFireVsVehicles)
        archive.SerializeShort(value);
    archive.SerializeShort(m_bombardCount);
    archive.SerializeShort(m_strikeCount);
    archive.SerializeFloat(m_recentLosses);
    SerializeEnumeration(archive, m_taskTypeHint, kScenRealForceTaskTypeCount);
    archive.SerializeStorable(m_sopTimes);
    archive.SerializeStorable(m_actionHistory);
    if (version >= ScenVersions::kScenVersionUnitThreatList) {
        m_visibleThreats.Serialize(archive);
        // The time passes through a local copy because the scheduling object is reached by getter
        // and setter. When storing, the setter just puts the same value back.
        FPDateTime lastUpkeep = m_planScheduling.GetLastUpkeep();
        archive.SerializeStorable(lastUpkeep);
        m_planScheduling.SetLastUpkeep(lastUpkeep);
    }
    if (version >= ScenVersions::kScenVersionUnitStress) {
        archive.SerializeFloat(m_stress);
        // A loaded stress is forced into 0 to 1; when storing, the member is written as it stands.
        if (archive.IsLoading())
            Clamp(CPodFloat(0), m_stress, CPodFloat(1));
    }
    // The fix-ups read fields from all over the layout, so they come last. After a failed read
    // those fields may hold anything, and the fix-ups are left out.
    if (archive.IsLoading() && !archive.HasFailed())
        ApplyLoadFixUps(version, depotRead);
}

// The layout runs row by row, not table by table: each row stores its personnel, armour and air
// values and then its three bombard figures. Splitting this into one loop per table would change
// the file format.
void ScenRealForce::SerializeCombatTables(CPodArchive& archive)
{
    for (std::size_t row = 0; row < kFireRowCount; ++row) {
        for (std::int16_t& value : m_apTable[row])
            archive.SerializeShort(value);
        for (std::int16_t& value : m_aaTable[row])
            archive.SerializeShort(value);
        for (std::int16_t& value : m_aairTable[row])
            archive.SerializeShort(value);
        archive.SerializeShort(m_bombardFirepower[row]);
        archive.SerializeInt32(m_bombardMinRange[row]);
        archive.SerializeInt32(m_bombardMaxRange[row]);
    }
    archive.SerializeInt32(m_bombardWeaponCount);
    archive.SerializeShort(m_afvArmour);
}

// Brings a loaded unit into the state the present code expects. The steps with a version test act
// on older files only, while the history and depot steps look at units of every version. It
// expects the equipment, the depot and the rout status to be loaded already.
void ScenRealForce::ApplyLoadFixUps(std::int32_t version, bool depotRead)
{
    if (IsDefaultHistory(m_history))
        m_history.clear();

    // Older files kept no end time for a retreat or rout in progress, nor
    // when a halt began: the retreat or rout ends, and the halt counts from,
    // a minute after the time the file is opened at.
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    // Without a current scenario there is no clock to count from, and the times stay as they are.
    if (scenario != nullptr) {
        const FPDateTime nextMinute = scenario->GetCurrentTime() + FPDuration::FromMinutes(1);
        const std::int32_t routStatus = GetRoutStatus();
        if (version < ScenVersions::kScenVersionUnitRoutEndTime &&
            (routStatus == kScenRoutRetreating || routStatus == kScenRoutRouting))
            m_routEndTime = nextMinute;
        if (version < ScenVersions::kScenVersionUnitHaltEndTime && routStatus == kScenRoutHalted)
            m_haltedSince = nextMinute;
    }

    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetRole() == kEstabRoleBase) {
        // The owner is linked again for a depot from a recent file, while one from before the
        // depot requirement starts over with fresh levels. A base whose file held no depot is left
        // alone here.
        if (depotRead) {
            if (version >= ScenVersions::kScenVersionDepotRequirement)
                m_depot.SetOwner(this);
            else
                ResetDepotLevels();
        }
    } else if (estab != nullptr && m_depot.HoldsAnything()) {
        // Only bases use their depot.
        m_depot.Clear();
    }

    // Older files lack the ratio, so it is worked out from the equipment list just loaded.
    if (version < ScenVersions::kScenVersionUnitWeaponRatio)
        SetWeaponRatio(ComputeLegacyWeaponRatio());
}

// ----- Deletion and bounded walks -----

void ScenRealForce::ForEachSuperior(const std::function<bool(ScenRealForce*)>& visitor) const
{
    // The unit itself starts in the list, so a chain that leads back to it ends without a visit to
    // it. The visitor stops the walk by answering true; otherwise it ends at the top, at a
    // repeated unit or at kMaxCommandDepth.
    std::vector<const ScenRealForce*> seen{this};
    ScenRealForce* superior = GetSuperior();
    for (std::int32_t depth = 0; superior != nullptr && depth < kMaxCommandDepth; ++depth) {
        if (std::find(seen.begin(), seen.end(), superior) != seen.end())
            return;
        if (visitor(superior))
            return;
        seen.push_back(superior);
        superior = superior->GetSuperior();
    }
}

std::vector<ScenRealForce*> ScenRealForce::CollectSubtree() const
{
    // The result also serves as the queue of a breadth-first walk, and the unit itself is left out
    // of it. If A has B and C, and B has D, the answer for A is B, C, D.
    std::vector<ScenRealForce*> subtree;
    // Membership only; the result keeps the order of the lists.
    std::unordered_set<const ScenRealForce*> seen{this};
    const ScenRealForce* unit = this;
    // The position is kept as an index because push_back may move the vector's storage. The insert
    // into the set lets each unit in once, which also ends the walk when the links form a loop.
    for (std::size_t next = 0;; ++next) {
        for (const CPodIDPtr<ScenRealForce>& entry : unit->m_subordinates) {
            ScenRealForce* subordinate = entry.Get();
            if (subordinate != nullptr && seen.insert(subordinate).second)
                subtree.push_back(subordinate);
        }
        if (next >= subtree.size())
            break;
        unit = subtree[next];
    }
    return subtree;
}

// ----- Virtual interface -----

char* ScenRealForce::CopyName(std::span<char> buffer) const
{
    return CopyText(m_name, buffer);
}

ScenCommander* ScenRealForce::GetCommander() const
{
    return m_commander.Get();
}

EstabService* ScenRealForce::GetService() const
{
    const EstabForce* estab = GetEstab();
    return estab != nullptr ? estab->GetService() : nullptr;
}

EstabNation* ScenRealForce::GetNation() const
{
    const EstabService* service = GetService();
    return service != nullptr ? service->GetNation() : nullptr;
}

ScenSide* ScenRealForce::GetSide() const
{
    return m_side.Get();
}

ScenCommand* ScenRealForce::GetCommand() const
{
    return m_command.Get();
}

std::int32_t ScenRealForce::GetTaskType() const
{
    const ScenTask* task = GetTask();
    return task != nullptr ? task->GetType() : kBlankTaskType;
}

std::int16_t ScenRealForce::GetAFVArmour() const
{
    return m_afvCount != 0 ? m_afvArmour : std::int16_t{0};
}

CPodFloat ScenRealForce::GetArmourPerAFV() const
{
    // The count is tested because it is the divisor: an armour of 60 over 4 vehicles gives 15, and
    // a unit without any gives 0.
    return m_afvCount != 0 ? CPodFloat::FromRatio(m_afvArmour, m_afvCount) : CPodFloat();
}

void ScenRealForce::GetAPerFirepowerTable(std::int32_t row, BandRow& bands) const
{
    bands = ScenRealForceTableRow(m_apTable, row);
}

std::int16_t ScenRealForce::GetAPerFirepower(std::int32_t row, std::int32_t range) const
{
    return ScenRealForceTableValue(m_apTable, row, range);
}

void ScenRealForce::GetAArmFirepowerTable(std::int32_t row, BandRow& bands) const
{
    bands = ScenRealForceTableRow(m_aaTable, row);
}

std::int16_t ScenRealForce::GetAArmFirepower(std::int32_t row, std::int32_t range) const
{
    return ScenRealForceTableValue(m_aaTable, row, range);
}

void ScenRealForce::GetAAirFirepowerTable(std::int32_t row, BandRow& bands) const
{
    bands = ScenRealForceTableRow(m_aairTable, row);
}

std::int16_t ScenRealForce::GetAAirFirepower(std::int32_t row, std::int32_t range) const
{
    return ScenRealForceTableValue(m_aairTable, row, range);
}

std::int16_t ScenRealForce::GetBombardFirepower(std::int32_t row) const
{
    return IsInValueSet(row, kFireRowCount) ? m_bombardFirepower[static_cast<std::size_t>(row)] : std::int16_t{0};
}

CPodFloat ScenRealForce::GetPositionFactor() const
{
    CPodFloat deploymentFactor = CPodFloat(1);
    if (GetDeployment() == kScenDeploymentEntrenched)
        deploymentFactor = CPodFloat(1.5);
    else if (GetDeployment() == kScenDeploymentFortified)
        deploymentFactor = CPodFloat(2.5);
    const EstabForce* estab = GetEstab();
    const CPodFloat estabFactor = estab != nullptr ? estab->GetUnitFactor() : CPodFloat(1);
    CPodFloat factor = deploymentFactor * estabFactor * m_editorFactor;
    Clamp(CPodFloat(0), factor, CPodFloat(1));
    return factor;
}

// The first entry of the item answers; the counts of further entries for the same item are not
// added. An item the unit does not hold gives 0.
std::int32_t ScenRealForce::GetEquipmentCount(const EstabEquipment* item) const
{
    for (const ScenUnitEquipment& entry : m_equipment)
        if (entry.GetReference() == item)
            return entry.GetCount();
    return 0;
}

// An entry is passed on even when its item is null, so the visitor has to test for that. It must
// not add or remove equipment, because the walk is still running over the list.
void ScenRealForce::ForEachEquipment(const EquipmentVisitor& visitor) const
{
    for (const ScenUnitEquipment& entry : m_equipment)
        visitor(entry.GetItem(), entry.GetCount());
}

std::int32_t ScenRealForce::GetAmmoQuantity(const EstabAmmo* ammo) const
{
    for (const ScenUnitAmmo& entry : m_ammo)
        if (entry.GetReference() == ammo)
            return entry.GetQuantity();
    return 0;
}

void ScenRealForce::ForEachAmmo(const AmmoVisitor& visitor) const
{
    for (const ScenUnitAmmo& entry : m_ammo)
        visitor(entry.GetAmmo(), entry.GetQuantity());
}

// Event types 0, 3 and 7, which GetLastActivityTaskType reads as fire or bombard, share class 1. A
// unit without an event is classed like one whose event type has no case here.
std::int32_t ScenRealForce::GetActivityClass() const
{
    const ScenEvent* event = GetCurrentEvent();
    if (event == nullptr)
        return 2;
    switch (event->GetEventType()) {
    case 0:
    case 3:
    case 7:
        return 1;
    case kScenRealForceMoveEvent:
        return 0;
    default:
        return 2;
    }
}

FPPoint<std::int32_t> ScenRealForce::GetHeadingPoint() const
{
    // While a move step is under way the unit heads for the step's
    // destination; otherwise where it stands.
    const ScenTask* task = GetTask();
    if (const auto* move = task != nullptr ? dynamic_cast<const ScenMoveEvent*>(task->GetTaskEvent()) : nullptr)
        if (move->GetDestination() != FPNullPoint)
            return move->GetDestination();
    return GetLocation();
}

std::int32_t ScenRealForce::GetHeadingOctant() const
{
    // The facing serves when the unit heads for the very point it is displayed at, since there is
    // no bearing between two equal points.
    CPodFloat direction = GetFacing();
    const FPPoint<std::int32_t> heading = GetHeadingPoint();
    if (!(heading == GetDisplayLocation()))
        direction = GetDisplayLocation().BearingTo(heading);
    const std::int32_t octant = GetOctantOfAngle(direction - kScenRealForceHalfOctant);
    // Turns the octant back by one. Adding the count before the remainder keeps the sum from going
    // negative: with 8 octants, 0 becomes 7 and 3 becomes 2.
    return (octant + kOctantCount - 1) % kOctantCount;
}

// Goes from the task to its mission plan and on to the plan's mission task. A break anywhere in
// that chain reads as no mission, and so does a mission to hold.
std::int32_t ScenRealForce::GetMissionTaskType() const
{
    const ScenTask* task = GetTask();
    if (task == nullptr)
        return kBlankTaskType;
    const ScenMissionPlan* plan = task->GetMissionPlan();
    const ScenTask* missionTask = plan != nullptr ? plan->GetMissionTask() : nullptr;
    if (missionTask == nullptr)
        return kBlankTaskType;
    const std::int32_t type = missionTask->GetType();
    return type == kScenRealForceTaskHold ? kBlankTaskType : type;
}

// The type comes from m_lastEventType, which SetCurrentEvent takes from the event it is replacing.
// The answer is therefore about what the unit did before its current event, not about that event.
std::int32_t ScenRealForce::GetLastActivityTaskType() const
{
    switch (m_lastEventType) {
    case 0:
    case 7:
        return kScenRealForceTaskFire;
    case 3:
        return kScenRealForceTaskBombard;
    case 5:
        return kScenRealForceTaskDefend;
    case kScenRealForceMoveEvent:
        return kScenRealForceTaskMove;
    case 19:
        return kScenRealForceTaskRest;
    case 20:
        return kScenRealForceTaskReorg;
    case 21:
    case 22:
        return kScenRealForceTaskWithdraw;
    default:
        return kBlankTaskType;
    }
}

// The -1 sets a unit that needs no fuel apart from one whose fuel has run out, which reads 0.
CPodFloat ScenRealForce::GetFuelLevelIfUsed() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr || estab->GetFuelNeed() <= CPodFloat())
        return CPodFloat(-1);
    return GetFuelLevel();
}

ScenRealForce* ScenRealForce::GetSecondSuperior() const
{
    return m_secondSuperior.Get();
}

// ----- Names -----

void ScenRealForce::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

// A static unit's second name gets the static suffix unless it already ends with it, so setting a
// name read back from such a unit does not double the suffix.
void ScenRealForce::SetSecondName(const std::string& text)
{
    std::string secondName = text;
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetRole() == kEstabRoleStatic && !EndsWith(secondName, kStaticSuffix))
        secondName += kStaticSuffix;
    m_secondName = secondName;
    // The command is told only when the renamed unit is the command's own force.
    if (ScenCommand* command = GetCommand(); command != nullptr && command->GetForce() == this)
        command->Notify(kCommandForceRenamedCode, command);
    MarkModified();
}

void ScenRealForce::SetHistory(const std::string& history)
{
    m_history = history;
    MarkModified();
}

// ----- References -----

ScenIntelEnemyForce* ScenRealForce::GetEnemyPicture() const
{
    return m_enemyPicture.Get();
}

void ScenRealForce::SetEnemyPicture(ScenIntelEnemyForce* picture)
{
    m_enemyPicture = picture;
    MarkModified();
}

void ScenRealForce::SetCommander(ScenCommander* commander)
{
    m_commander = commander;
    MarkModified();
}

void ScenRealForce::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenRealForce::SetCommand(ScenCommand* command)
{
    m_command = command;
    MarkModified();
}

ScenTask* ScenRealForce::GetTask() const
{
    return m_task.Get();
}

void ScenRealForce::SetTask(ScenTask* task)
{
    // The old task lets go of its event while it is still this unit's task,
    // which takes the unit's current event with it. The same task set again
    // keeps the step it is in.
    if (ScenTask* old = GetTask(); old != nullptr && old != task) {
        old->SetTaskEvent(nullptr);
        SetCurrentEvent(nullptr);
    }
    m_task = task;
    MarkModified();
}

ScenOpPlan* ScenRealForce::GetOpPlan() const
{
    return m_opPlan.Get();
}

void ScenRealForce::SetOpPlan(ScenOpPlan* plan)
{
    m_opPlan = plan;
    MarkModified();
}

ScenEvent* ScenRealForce::GetCurrentEvent() const
{
    return m_currentEvent.Get();
}

// Notes the type of the outgoing event, cancels that event where needed and then takes over the
// new one, which may be null. Setting the same event again does not cancel it, though its type is
// still noted.
void ScenRealForce::SetCurrentEvent(ScenEvent* event)
{
    if (ScenEvent* current = GetCurrentEvent()) {
        m_lastEventType = current->GetEventType();
        // The run loop holds the executing event and cancels it itself.
        if (current != event && !current->IsExecuting()) {
            // The member is cleared before the cancellation, so code run from Cancel finds no
            // current event on the unit and cannot start a second cancellation of it. The local
            // pointer holds on to the event until Cancel has returned.
            CPtr<ScenEvent> keep(current);
            m_currentEvent.SetNull();
            current->Cancel();
        }
    }
    m_currentEvent = event;
    MarkModified(kDisplayActivity);
}

void ScenRealForce::AddEvent(ScenEvent* event)
{
    // Duplicates are not looked for: an event added twice is listed twice, and RemoveEvent takes
    // out one entry per call.
    m_events.push_back(CPodIDPtr<ScenEvent>(event));
    MarkModified(kDisplayQueue);
}

void ScenRealForce::RemoveEvent(ScenEvent* event)
{
    for (auto entry = m_events.begin(); entry != m_events.end(); ++entry)
        if (*entry == event) {
            // Erasing invalidates the iterator, so the method has to return instead of continuing
            // the loop.
            m_events.erase(entry);
            MarkModified(kDisplayQueue);
            return;
        }
}

bool ScenRealForce::HasQueuedEvent(const ScenEvent* event) const
{
    for (const CPodIDPtr<ScenEvent>& entry : m_events)
        if (entry == event)
            return true;
    return false;
}

ScenRealForce* ScenRealForce::GetSuperior() const
{
    return m_superior.Get();
}

// Changes the links only; the lists of subordinates are kept by AddSubordinate and
// RemoveSubordinate. If A is B's superior and A is now placed under B, B is left without a
// superior. The inner call passes null, so it goes no deeper.
void ScenRealForce::SetSuperior(ScenRealForce* superior)
{
    if (m_superior != superior)
        m_superior = superior;
    // No two units are each other's superior.
    if (superior != nullptr && superior != this && superior->m_superior == this)
        superior->SetSuperior(nullptr);
    MarkModified();
}

void ScenRealForce::SetSecondSuperior(ScenRealForce* superior)
{
    m_secondSuperior = superior;
    NoteCommandLinksChanged();
    MarkModified();
}

// Lists the unit here but does not touch its superior link, which the caller sets separately. A
// null or already listed unit changes nothing and leaves the unit unmarked.
void ScenRealForce::AddSubordinate(ScenRealForce* unit)
{
    if (unit == nullptr || ListsUnit(m_subordinates, unit))
        return;
    m_subordinates.emplace_back(unit);
    MarkModified();
}

void ScenRealForce::RemoveSubordinate(ScenRealForce* unit)
{
    if (unit != nullptr) {
        // The superior link is cleared whichever unit it names, so a new superior has to be set
        // after this call and not before it. The second superior is cleared only when it is this
        // unit.
        unit->SetSuperior(nullptr);
        if (unit->m_secondSuperior == this)
            unit->SetSecondSuperior(nullptr);
    }
    const auto listed = std::find_if(m_subordinates.begin(), m_subordinates.end(),
                                     [unit](const CPodIDPtr<ScenRealForce>& entry) { return entry == unit; });
    if (listed != m_subordinates.end())
        m_subordinates.erase(listed);
    MarkModified();
}

ScenRealForce* ScenRealForce::GetUnitAhead() const
{
    return m_unitAhead.Get();
}

void ScenRealForce::SetUnitAhead(ScenRealForce* unit)
{
    m_unitAhead = unit;
    MarkModified();
}

ScenRealForce* ScenRealForce::GetBase() const
{
    return m_base.Get();
}

void ScenRealForce::SetBase(ScenRealForce* base)
{
    m_base = base;
    MarkModified();
}

ScenSupplyEntryPoint* ScenRealForce::GetSupplyEntryPoint() const
{
    return m_supplyEntryPoint.Get();
}

void ScenRealForce::SetSupplyEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_supplyEntryPoint = entryPoint;
    MarkModified();
}

// ----- Equipment and derived members -----

void ScenRealForce::SetEquipment(const CPodVector<ScenUnitEquipment>& equipment)
{
    // Replaces the list alone. Counts derived from it, such as those of armoured and fuel
    // vehicles, keep their old values until they are set elsewhere.
    m_equipment = equipment;
    MarkModified();
}

void ScenRealForce::SetAmmo(const CPodVector<ScenUnitAmmo>& ammo)
{
    // As with the equipment, only the list changes here: the ammo total and the indirect ammo held
    // are not worked out again.
    m_ammo = ammo;
    MarkModified();
}

void ScenRealForce::SetBridgeCount(std::int32_t count)
{
    // A unit whose scaled bridging count is not positive keeps no bridges whatever is asked for,
    // and a negative count becomes 0.
    m_bridgeCount = GetScaledBridgingCount() > 0 ? std::max(0, count) : 0;
    MarkModified();
}

std::int32_t ScenRealForce::GetBombardMinRange(std::int32_t row) const noexcept
{
    return IsInValueSet(row, kFireRowCount) ? m_bombardMinRange[static_cast<std::size_t>(row)] : 0;
}

std::int32_t ScenRealForce::GetBombardMaxRange(std::int32_t row) const noexcept
{
    return IsInValueSet(row, kFireRowCount) ? m_bombardMaxRange[static_cast<std::size_t>(row)] : 0;
}

// Divides the weapons the unit holds by those its establishment provides for, so 30 held of 40
// give 0.75. The result is not limited to 1 here. ApplyLoadFixUps uses it for files that did not
// store the ratio.
CPodFloat ScenRealForce::ComputeLegacyWeaponRatio() const
{
    const EstabForce* estab = GetEstab();
    if (estab == nullptr)
        return CPodFloat();
    std::int64_t held = 0;
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabEquipment* item = entry.GetItem();
        if (item == nullptr)
            continue;
        // A weapon counts by itself whatever its type, and the loop below still adds what is
        // mounted on it.
        if (AsWeapon(item) != nullptr)
            held = ClampWeaponTally(held + entry.GetCount());
        // One level of mounted weapons: what they carry is not followed.
        for (const EstabSubEquipment& sub : item->GetSubEquipment()) {
            // Mounted pieces count per carrier and only for the four listed types: 4 vehicles with
            // 2 guns each add 8.
            const EstabWeapon* weapon = AsWeapon(sub.GetEquipment());
            if (weapon != nullptr && CountsAsMountedWeapon(weapon->GetWeaponType()))
                held = ClampWeaponTally(held + std::int64_t{entry.GetCount()} * sub.GetCount());
        }
    }
    // Widening the first term makes the whole sum run in 64 bits.
    const std::int64_t total = std::int64_t{estab->CountCarriedHeavyWeapons()} +
                               estab->CountCarriedInfantryWeapons() + estab->GetHeavyWeaponCount() +
                               estab->GetWeaponCount();
    // An establishment without weapons would otherwise lead to a division by zero.
    if (total == 0)
        return CPodFloat();
    return (FPFixed64(held) / FPFixed64(total)).ToCPodFloat();
}

// ----- Supply -----

void ScenRealForce::ResetDepotLevels()
{
    m_depot.SetOwner(this);
    m_depot.SetInitialLevels(CPodFloat(1), CPodFloat(1), CPodFloat(1));
    MarkModified();
}

void ScenRealForce::SetAmmoInTransit(std::int32_t quantity)
{
    m_ammoInTransit = quantity;
    MarkModified();
}

void ScenRealForce::SetSupplyState(std::int32_t state)
{
    m_supplyState = state;
    MarkModified();
}

void ScenRealForce::SetBasicsInTransit(std::int32_t quantity)
{
    m_basicsInTransit = quantity;
    MarkModified();
}

void ScenRealForce::SetFuelInTransit(std::int32_t quantity)
{
    m_fuelInTransit = quantity;
    MarkModified();
}

// ----- Owned records -----

void ScenRealForce::SetRoute(const FPRouteOutput& route)
{
    // The old route is emptied before the copy, so the argument must not be the unit's own stored
    // route.
    m_route.Reset();
    m_route = route;
    m_routeChanged = true;
    MarkModified();
}

void ScenRealForce::ClearRoute()
{
    m_route.Reset();
    MarkModified();
}

// ----- Start of play -----

void ScenRealForce::RecordInitialCounts()
{
    // The first term is widened so that four large counts from a file cannot wrap before the sum
    // is limited. Fuel vehicles and bridges are not added.
    m_initialElementCount = SaturateToInt32(std::int64_t{m_afvCount} + m_otherVehicleCount + m_heavyWeaponCount +
                                            m_infantryWeaponCount);
    MarkModified();
}

void ScenRealForce::RecordInitialPersonnel()
{
    m_initialPersonnel = GetPersonnel();
    MarkModified();
}

void ScenRealForce::RecordInitialMorale()
{
    m_initialMorale = GetMorale();
    MarkModified();
}

// ----- States and values -----

void ScenRealForce::SetPlayerOrdersFlag(bool flag)
{
    m_playerOrdersFlag = flag;
    MarkModified();
}

void ScenRealForce::SetReactionStatus(std::int32_t status)
{
    m_reactionStatus = status;
    MarkModified();
}

void ScenRealForce::SetRetreatDestination(const FPPoint<std::int32_t>& point)
{
    m_retreatDestination = point;
    MarkModified();
}

// Time and place are noted together, so the unit has to stand where the rout begins when this is
// called. Without a scenario the time is the zero time, the same value ClearRoutStart leaves.
void ScenRealForce::MarkRoutStart()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    m_routStartTime = scenario != nullptr ? scenario->GetCurrentTime() : FPZeroDateTime;
    m_routStartLocation = GetLocation();
    MarkModified();
}

void ScenRealForce::ClearRoutStart()
{
    m_routStartTime = FPZeroDateTime;
    m_routStartLocation = FPPoint<std::int32_t>();
    MarkModified();
}

void ScenRealForce::SetEditorFactor(CPodFloat factor)
{
    // The argument is a copy and is limited before it is stored: 1.3 is kept as 1 and -0.2 as 0.
    // GetPositionFactor multiplies by this value.
    Clamp(CPodFloat(0), factor, CPodFloat(1));
    m_editorFactor = factor;
    MarkModified();
}

bool ScenRealForce::GetThreatFlag(std::int32_t index) const noexcept
{
    // An index outside the flags answers false, and the order of the two tests keeps it from
    // reaching the array.
    return IsInValueSet(index, kThreatFlagCount) && m_threatFlags[static_cast<std::size_t>(index)];
}

// Flag 3 is left as it is; only SetThreatFlag3 changes it here.
void ScenRealForce::ClearThreatFlags()
{
    m_threatFlags[0] = false;
    m_threatFlags[1] = false;
    m_threatFlags[2] = false;
    MarkModified(kDisplayUnseen);
}

void ScenRealForce::SetThreatFlag2()
{
    m_threatFlags[2] = true;
    MarkModified(kDisplayUnseen);
}

void ScenRealForce::SetThreatFlag3(bool flag)
{
    m_threatFlags[3] = flag;
    MarkModified(kDisplayUnseen);
}

void ScenRealForce::SetBombardedMark(bool mark)
{
    m_bombardedMark = mark;
    MarkModified();
}

void ScenRealForce::SetTaskTypeHint(std::int32_t taskType)
{
    m_taskTypeHint = taskType;
    MarkModified();
}

// ----- Time stamps -----

void ScenRealForce::RecordTimedAction(FPDateTime time, std::int32_t action)
{
    // The zero time clears a stamp; an unset time compares after every time.
    if (time > FPZeroDateTime)
        m_actionHistory.RecordAction(time, action);
}

void ScenRealForce::SetArrivalTime(FPDateTime time)
{
    m_arrivalTime = time;
    MarkModified();
}

void ScenRealForce::SetActionTime(FPDateTime time)
{
    m_actionTime = time;
    // The step's own clock: no display reads it.
    MarkModified(kDisplayUnseen);
}

// This setter and the others that call RecordTimedAction keep the latest time in a member and add
// the action to the history. Passing the zero time clears the member and adds no entry.
void ScenRealForce::SetLastFireTime(FPDateTime time)
{
    m_lastFireTime = time;
    RecordTimedAction(time, kActionFired);
    MarkModified();
}

void ScenRealForce::SetHaltedSince(FPDateTime time)
{
    m_haltedSince = time;
    RecordTimedAction(time, kActionHalted);
    MarkModified();
}

void ScenRealForce::SetLastMoveTime(FPDateTime time)
{
    m_lastMoveTime = time;
    // The staffs read it; no part of the display does.
    MarkModified(kDisplayUnseen);
}

void ScenRealForce::SetLastResupplyTime(FPDateTime time)
{
    m_lastResupplyTime = time;
    MarkModified();
}

void ScenRealForce::SetRoutEndTime(FPDateTime time)
{
    m_routEndTime = time;
    MarkModified();
}

void ScenRealForce::SetUpdateTime(FPDateTime time)
{
    m_updateTime = time;
    // The minute's bookkeeping: no display reads it.
    MarkModified(kDisplayUnseen);
}

void ScenRealForce::SetSupplyRunTime(FPDateTime time)
{
    m_supplyRunTime = time;
    MarkModified();
}

void ScenRealForce::SetLastAntiArmourHitTime(FPDateTime time)
{
    m_lastAntiArmourHitTime = time;
    // Both hit setters record the same action, so the history does not tell the kinds of hit
    // apart; only the two stamps do.
    RecordTimedAction(time, kActionHit);
    MarkModified();
}

void ScenRealForce::SetLastAntiPersonnelHitTime(FPDateTime time)
{
    m_lastAntiPersonnelHitTime = time;
    RecordTimedAction(time, kActionHit);
    MarkModified();
}

void ScenRealForce::SetLastAirStrikeTime(FPDateTime time)
{
    m_lastAirStrikeTime = time;
    RecordTimedAction(time, kActionAirStruck);
    MarkModified();
}

void ScenRealForce::SetLastBombardedTime(FPDateTime time)
{
    m_lastBombardedTime = time;
    RecordTimedAction(time, kActionBombarded);
    MarkModified();
}

void ScenRealForce::ClearHalt()
{
    const std::int32_t routStatus = GetRoutStatus();
    // A unit that is retreating, routing or recovering keeps both its status and its halt time.
    // Without this test the call would end a rout early.
    if (routStatus != kScenRoutNormal && routStatus != kScenRoutHalted)
        return;
    SetRoutStatus(kScenRoutNormal);
    // The zero time empties the stamp without adding a halt to the action history.
    SetHaltedSince(FPZeroDateTime);
}

// ----- Small queries -----

bool ScenRealForce::HasCapability(std::int32_t taskType) const
{
    const EstabForce* estab = GetEstab();
    // The range is tested before the lookup, so a task type outside the set, such as one for no
    // task, answers false without reaching GetCapability.
    return estab != nullptr && IsInValueSet(taskType, kEstabTaskTypeCount) &&
           estab->GetCapability(taskType).IsEnabled();
}

bool ScenRealForce::IsAISupportOrBase() const
{
    const EstabForce* estab = GetEstab();
    // A unit without a command is not human controlled, so it can still answer true.
    if (estab == nullptr || IsHumanControlled())
        return false;
    return estab->GetRole() == kEstabRoleSupport || estab->GetRole() == kEstabRoleBase;
}

// Artillery answers true and armour false whatever they hold. Other units, including those without
// an establishment, are judged by how much of their fire value at the comparison range comes from
// weapons that must deploy to fire.
bool ScenRealForce::ReliesOnDeployedWeapons(std::int32_t fireTable) const
{
    const EstabForce* estab = GetEstab();
    if (estab != nullptr && estab->GetArm() == kEstabArmArtillery)
        return true;
    if (estab != nullptr && estab->GetArm() == kEstabArmArmour)
        return false;
    CPodFloat total;
    CPodFloat deployed;
    for (const ScenUnitEquipment& entry : m_equipment) {
        const EstabWeapon* weapon = AsWeapon(entry.GetItem());
        if (weapon == nullptr)
            continue;
        // One value per entry, whatever its count.
        const CPodFloat value =
            weapon->GetFireValue(fireTable, kScenRealForceCompareRange, kScenRealForceCompareMode);
        total += value;
        if (weapon->MustDeployToFire())
            deployed += value;
    }
    // Deployed values of 5 out of 10 give 0.5 and pass the 0.4 share, while 3 out of 10 do not.
    // Testing the total first keeps a unit without weapon values from dividing by zero.
    return total > CPodFloat() && deployed / total >= kScenRealForceDeployedShare;
}

// The unit may be shown by its own animation and by the one of its enemy picture. Both get the
// same code so that they stay in step, and either may be missing.
void ScenRealForce::SetAnimFireState(std::int32_t code)
{
    if (GameAnimForce* animation = GetAnimForce())
        animation->SetFireState(code);
    if (const ScenIntelEnemyForce* picture = GetEnemyPicture())
        if (GameAnimForce* animation = picture->GetAnimForce())
            animation->SetFireState(code);
}
