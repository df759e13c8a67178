/*
 * Keeps one side of a scenario: its forces, tasks, enemy pictures, control grid, losses, victory
 * conditions, schedules and supply, and how all of these are saved and loaded. Most setters change
 * one member and mark the side modified; changes to the force and known enemy lists also
 * invalidate the index built over them. At the start of play the force group is built from the
 * force list and the on-map group from the force group, in that order, and side tasks then copy
 * the on-map group. After that StepMinute drives the side once for each game minute, beginning
 * with the exchange of its two influence maps.
 */
#include "scenario/ScenSide.h"

#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabSide.h"
#include "events/ScenReinforcementSchedule.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/Random.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenKnownEnemyIndex.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenOwnForceIndex.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSideAirSortieStore.h"
#include "scenario/ScenSideEntryPointNotice.h"
#include "scenario/ScenSideTaskNotice.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace
{
// A converted task is planned afresh.
constexpr std::int32_t kScenSideConvertedTaskPlannerValue = 10;

// Constructed during static initialisation with the class registry, before any side is loaded;
// GetClass hands out this same object.
const CPodClassImp<ScenSide, CPodFactoryImp<ScenSide>> s_scenSideClass(CPodPersistent::GetStaticClassID(),
                                                                       *CPodClassRegistry::Get());

// The texts a side gets when its file predates the commander's texts: the
// side named exactly "Axis" gets the first set, every other side the second.
struct ScenSideCommanderDefaults
{
    const char* name;
    const char* title;
    const char* signature;
    // Indexed like m_resultMessages. Both tables below keep one order: decisive victory, marginal
    // victory, rout, defeat, stalemate. A text put in another place would be shown for the wrong
    // result.
    std::array<const char*, ScenSide::kResultMessageCount> messages;
};

constexpr ScenSideCommanderDefaults kScenSideAxisDefaults{
    "Generalfeldmarschall Anselm Quellan",
    "Commander Army Group B",
    "Graphics\\Scenario\\Default\\Quellan's Sig.bmp",
    {"Heartiest Congratulations Commander, you have won a decisive victory!\n  Your operations to defeat the enemy "
     "have been conducted in a masterly fashion. The Hochvar has confirmed my recommendation for your promotion "
     "effective immediately and that you be awarded the Knight's Cross for outstanding service.",
     "Congratulations Commander, you have won a marginal victory.\n  The Allies' superiority has been checked "
     "temporarily and we now have an opportunity to regroup. On the basis of your success I have recommended a "
     "promotion for you.",
     "Dumkopf!!!\n  What do you mean the enemy has broken through our positions and is continuing to advance in "
     "strength? Unfortunately, news of the debacle has reached the top and I understand a car has been sent for "
     "you. I can do nothing in this situation.",
     "You have been defeated.\n  You are to report to my HQ immediately to explain how the enemy was able to defeat "
     "your forces. I have a new and challenging assignment for you. Be sure to pack plenty of warm clothing!",
     "The battle has ended in stalemate.\n  I am relieved that the enemy has finally been checked, but I must warn "
     "you that some at HQ are beginning to doubt whether you are the right man for the job.  Remember, neither "
     "you nor I can afford another result such as this!"}};

constexpr ScenSideCommanderDefaults kScenSideOtherDefaults{
    "General Darian Torvick",
    "Commander 12th Army Group",
    "Graphics\\Scenario\\Default\\Torvick's Sig.bmp",
    {"Heartiest Congratulations Commander, you have won a decisive victory!\n  I was thrilled to hear the grand "
     "news of your smashing victory. On to final victory!  (And by the way, my recommendation for your "
     "well-deserved promotion and Knighthood is on its way to the Palace.)",
     "Congratulations Commander, you have won a marginal victory.\n  The news of your victory is heartening. For "
     "your persistence and drive in achieving this success I have nominated you for a promotion.",
     "Fool!!!\n  I have just been informed of the true extent of the debacle you have perpetrated in your pathetic "
     "attempt. I understand there is a junior position available in the Kabul. Pack your bags!!!",
     "You have been defeated.\n  I am formally ordering you to call off the offensive as it has become clear that "
     "the enemy has succeeded in regaining the initiative. A security Bn in the Cocos Islands awaits you.",
     "The battle has ended in stalemate.\n  I cannot conceal my disappointment at the outcome of the battle.I will "
     "continue to resist attempts by our colleagues to interfere with my command but I fear the PM may demand "
     "action if results do not improve."}};

template <class T>
bool ScenSideListHolds(const CPodVector<CPodIDPtr<T>>& list, const T* object)
{
    return std::any_of(list.begin(), list.end(), [object](const CPodIDPtr<T>& entry) { return entry == object; });
}

// Removes every entry naming the object; whether one was there.
template <class T>
bool ScenSideListRemove(CPodVector<CPodIDPtr<T>>& list, const T* object)
{
    // remove_if moves the kept entries forward in their old order and returns the new end; the
    // list keeps its old length until the erase below.
    const auto end = std::remove_if(list.begin(), list.end(),
                                    [object](const CPodIDPtr<T>& entry) { return entry == object; });
    // Must be read before the erase: afterwards the list ends where the kept entries end, and the
    // comparison could no longer tell whether anything was removed.
    const bool found = end != list.end();
    list.erase(end, list.end());
    return found;
}

// Without a current scenario, as when a side is made on its own, the result is a default
// FPDateTime, which counts as unset.
FPDateTime ScenSideCurrentTimeOrUnset()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}
} // namespace

// The establishment side and the five pools get GetCurrentEstabDatabase as their source, because
// establishment objects live in a database of their own and not in the side's. The control grid
// stamp starts one minute behind the scenario clock. Both influence maps and both dumps exist from
// here on, so Serialize can use them without a null test.
ScenSide::ScenSide()
    : m_estabSide(&GetCurrentEstabDatabase),
      m_estabPools{CPodIDPtrVector<EstabForce>(&GetCurrentEstabDatabase),
                   CPodIDPtrVector<EstabForce>(&GetCurrentEstabDatabase),
                   CPodIDPtrVector<EstabForce>(&GetCurrentEstabDatabase),
                   CPodIDPtrVector<EstabForce>(&GetCurrentEstabDatabase),
                   CPodIDPtrVector<EstabForce>(&GetCurrentEstabDatabase)},
      m_intel(std::make_unique<ScenSideIntel>(this)),
      m_intel2(std::make_unique<ScenSideIntel>(this)),
      m_dump(std::make_unique<ScenDump>()),
      m_dump2(std::make_unique<ScenDump>()),
      m_controlGridStamp(ScenSideCurrentTimeOrUnset() - FPDuration(1)),
      m_airSortieSnapshot(std::make_unique<AirSortieSnapshotStore>())
{
}

// Defined in this file because unique_ptr needs the complete type of what it deletes, and the
// headers of those types are included here.
ScenSide::~ScenSide() = default;

// Made on first use, so a side that is never asked pays nothing. The index is derived from
// m_knownEnemies: code that changes that list must invalidate it, as Serialize and
// RemoveKnownEnemy do.
ScenKnownEnemyIndex& ScenSide::GetKnownEnemyIndex()
{
    if (m_knownEnemyIndex == nullptr)
        m_knownEnemyIndex = std::make_unique<ScenKnownEnemyIndex>(*this);
    return *m_knownEnemyIndex;
}

// The first call allocates the index even though the method is const. AddForce, RemoveForce and
// loading invalidate an existing index and leave a missing one alone, since a new one is built
// from the current list anyway.
ScenOwnForceIndex& ScenSide::GetOwnForceIndex() const
{
    if (m_ownForceIndex == nullptr)
        m_ownForceIndex = std::make_unique<ScenOwnForceIndex>(*this);
    return *m_ownForceIndex;
}

const CPodClass& ScenSide::GetClass() const
{
    return s_scenSideClass;
}

// One routine both reads and writes, so the order of the calls is the file layout. A field may be
// added only behind a version test; moving, dropping or adding one without such a test shifts
// everything after it when an older file is read. Values that a version no longer uses are still
// read into a local and dropped, to keep the position right.
void ScenSide::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    const bool loading = archive.IsLoading();

    // Three layouts share this place: a factor with its ramp, an on/off byte, or a duration that
    // is read and dropped. Files older than all three hold nothing here, and the members keep
    // their constructed values.
    if (version >= ScenVersions::kScenVersionSideStartFactor) {
        archive.SerializeFloat(m_startFactor);
        m_startFactorRamp.Serialize(archive);
    } else if (version >= ScenVersions::kScenVersionSideStartFlag) {
        // Old files had an on/off start handicap: an hour's ramp from 0.
        std::uint8_t startFlag = m_startFactor != CPodFloat(1) ? 0 : 1;
        // The byte is prepared from the current factor for storing and overwritten when loading. A
        // 1 means no handicap.
        archive.SerializeByte(startFlag);
        if (loading) {
            // A stored 0 becomes factor 0 with a ramp of 60 minutes, so GetStartFactor gives 0.5
            // after 30 minutes. A stored 1 becomes factor 1, for which the ramp has no effect.
            m_startFactorRamp = FPDuration(60);
            m_startFactor = startFlag != 0 ? CPodFloat(1) : CPodFloat(0);
        }
    } else if (version >= ScenVersions::kScenVersionSideOldDuration) {
        FPDuration discarded;
        discarded.Serialize(archive);
    }
    archive.SerializeString(m_briefing);
    m_estabSide.Serialize(archive);
    m_topForce.Serialize(archive);
    m_forces.Serialize(archive);
    // The list has just been replaced, so an index built over the previous one would answer for
    // forces that are no longer listed. The known enemies below need the same step.
    if (archive.IsLoading() && m_ownForceIndex != nullptr)
        m_ownForceIndex->Invalidate();
    if (version >= ScenVersions::kScenVersionSideForceGroup)
        m_forceGroup.Serialize(archive);
    if (version >= ScenVersions::kScenVersionSideOnMapForceGroup) {
        m_onMapForceGroup.Serialize(archive);
        archive.SerializeByte(m_onMapGroupChanged);
    }
    if (version >= ScenVersions::kScenVersionSideFlag2)
        archive.SerializeByte(m_flag2);
    m_sideTasks.Serialize(archive);
    m_offensiveTasks.Serialize(archive);
    m_fupReorgTasks.Serialize(archive);
    m_delayTasks.Serialize(archive);
    for (CPodIDPtrVector<EstabForce>& pool : m_estabPools)
        pool.Serialize(archive);
    m_enemySide.Serialize(archive);
    m_knownEnemies.Serialize(archive);
    if (archive.IsLoading() && m_knownEnemyIndex != nullptr)
        m_knownEnemyIndex->Invalidate();
    m_controlGrid.Serialize(archive);
    // Files before this version hold one more byte between the grid and its width; skipping the
    // read would make every following number start a byte early.
    if (version < ScenVersions::kScenVersionSideGridByteDropped) {
        std::uint8_t discarded = 0;
        archive.SerializeByte(discarded);
    }
    archive.SerializeInt32(m_controlGridWidth);
    archive.SerializeInt32(m_controlGridHeight);
    archive.SerializeInt32(m_intelGridWidth);
    archive.SerializeInt32(m_intelGridHeight);
    if (loading && !archive.HasFailed()) {
        // The grid is read cell by cell as width x height; a stored grid of
        // another length would be read past its end.
        const std::int64_t cells = static_cast<std::int64_t>(m_controlGridWidth) * m_controlGridHeight;
        // Negative sizes are tested apart from the product, because two of them multiply to a
        // positive count: -4 by -5 gives 20 and would match a grid of 20 cells. The product is
        // taken in 64 bits so that large sizes cannot wrap to a matching length. On a mismatch the
        // grid and both sizes go together, which keeps width times height equal to the number of
        // cells.
        if (m_controlGridWidth < 0 || m_controlGridHeight < 0 ||
            cells != static_cast<std::int64_t>(m_controlGrid.size())) {
            m_controlGrid.clear();
            m_controlGridWidth = 0;
            m_controlGridHeight = 0;
        }
        // No stored grid goes with these two sizes here, so only their sign can be checked.
        if (m_intelGridWidth < 0 || m_intelGridHeight < 0) {
            m_intelGridWidth = 0;
            m_intelGridHeight = 0;
        }
    }
    archive.SerializeFloat(m_factorA);
    archive.SerializeFloat(m_factorB);
    m_airAvailability.Serialize(archive);
    m_airSorties.Serialize(archive);
    m_airSorties2.Serialize(archive);
    m_strikeDelay.Serialize(archive);
    m_victoryConditions.Serialize(archive);
    archive.SerializeFloat(m_strengthRatio);
    archive.SerializeInt32(m_strengthValue);
    archive.SerializeInt32(m_strengthRecalc);
    archive.SerializeInt32(m_personnelLosses);
    // The first six causes and the seventh have separate version tests: a file between the two
    // versions holds six counters, and reading a seventh would take the vehicle losses that
    // follow.
    if (version >= ScenVersions::kScenVersionSideLossCauses)
        for (int cause = 0; cause < 6; ++cause)
            archive.SerializeInt32(m_personnelLossesByCause[cause]);
    if (version >= ScenVersions::kScenVersionSideLossCauses7)
        archive.SerializeInt32(m_personnelLossesByCause[6]);
    archive.SerializeInt32(m_vehicleLosses);
    if (version >= ScenVersions::kScenVersionSideLossCauses7)
        for (std::int32_t& counter : m_vehicleLossesByCause)
            archive.SerializeInt32(counter);
    archive.SerializeInt32(m_gunLosses);
    archive.SerializeInt32(m_strengthBase);
    archive.SerializeInt32(m_victoryPoints);
    archive.SerializeInt32(m_projectedVictoryPoints);
    archive.SerializeInt32(m_pointsBase);
    archive.SerializeInt32(m_pointsTotalOverride);
    archive.SerializeFloat(m_victoryMeter);
    archive.SerializeFloat(m_victoryMeter2);
    archive.SerializeIntAsByte(m_surrenderState);
    m_surrenderOfferLeft.Serialize(archive);
    archive.SerializeIntAsByte(m_valueB);
    m_reinforcementSchedule.Serialize(archive);
    m_reinforcementSchedules.Serialize(archive);
    m_withdrawalSchedule.Serialize(archive);
    m_withdrawalSchedules.Serialize(archive);
    archive.SerializeIntAsByte(m_supplyLevel);
    // Continues the same layout at this exact position, so nothing may be serialized between the
    // supply level and this call.
    SerializeConversions(archive, version);
}

// The rest of the layout, from the entry points on, with the conversions
// that older files need as they are read.
void ScenSide::SerializeConversions(CPodArchive& archive, std::int32_t version)
{
    const bool loading = archive.IsLoading();
    if (version >= ScenVersions::kScenVersionSideAllEntryPoints)
        m_allEntryPoints.Serialize(archive);
    // Files in this range of versions hold a list of supply schedules here. It is read only to get
    // past it.
    if (version >= ScenVersions::kScenVersionSideAllEntryPoints &&
        version < ScenVersions::kScenVersionSideSupplyPriorities) {
        CPodVector<CPodIDPtr<ScenSupplySchedule>> discarded;
        discarded.Serialize(archive);
    }
    if (version >= ScenVersions::kScenVersionSideSupplyPriorities) {
        m_dailySupplyPriorities.Serialize(archive);
        m_entryPoints.Serialize(archive);
    }
    // These files do not hold the side's own entry points, so the side gets all of its known ones.
    // The size test first discards a list longer than the full one, since it cannot be a selection
    // from it. With 3 known entry points and an empty own list, all 3 are copied and the side is
    // marked modified.
    if (loading && version < ScenVersions::kScenVersionSideSupplyPriorities) {
        if (m_entryPoints.size() > m_allEntryPoints.size())
            m_entryPoints.clear();
        if (m_entryPoints.empty())
            for (const CPodIDPtr<ScenSupplyEntryPoint>& entryPoint : m_allEntryPoints) {
                m_entryPoints.push_back(entryPoint);
                MarkModified();
            }
    }
    if (version >= ScenVersions::kScenVersionSideDumps) {
        m_dump->Serialize(archive);
        m_dump2->Serialize(archive);
    }
    m_images.Serialize(archive);
    // The texts are read as one block or, for an older file, filled from the tables above. The
    // defaults depend on the side's name, so m_estabSide must have been read by now, as it is in
    // Serialize.
    if (version >= ScenVersions::kScenVersionSideCommanderTexts) {
        archive.SerializeString(m_commanderName);
        archive.SerializeString(m_commanderTitle);
        archive.SerializeString(m_signatureBitmap);
        for (std::string& message : m_resultMessages)
            archive.SerializeString(message);
    } else if (loading) {
        ApplyDefaultCommanderTexts();
    }
    if (version >= ScenVersions::kScenVersionSideForcesToCome)
        archive.SerializeByte(m_forcesToCome);
    if (version >= ScenVersions::kScenVersionSideWeaponKills) {
        // The kill table is a map but is stored as a plain list of rows: storing fills the rows
        // from the map, loading starts with none and lets the archive supply them.
        CPodVector<ScenWeaponKillCount> rows;
        if (archive.IsStoring())
            for (const auto& [name, entry] : m_weaponKills)
                rows.emplace_back(name, entry);
        rows.Serialize(archive);
        if (loading) {
            // Needed because emplace leaves an existing name untouched: without it, counts the
            // side held before the load would win over those in the file.
            m_weaponKills.clear();
            // The first row of a name wins.
            for (const ScenWeaponKillCount& row : rows)
                m_weaponKills.emplace(row.name, row.entry);
        }
    }
    // Both maps of the pair are stored, since a saved game goes on from them: ScenScenario::Resume
    // fills the maps and runs an extra StepMinute only when some side came without stored ones.
    if (version >= ScenVersions::kScenVersionSideInfluenceMaps) {
        m_intel->Serialize(archive);
        m_intel2->Serialize(archive);
    }
    // The control grid's last update goes with the grid, so a saved game
    // updates it in the minutes the uninterrupted game would; older files
    // keep the stamp a side is made with (the minute before the load).
    if (version >= ScenVersions::kScenVersionSideControlGridStamp)
        m_controlGridStamp.Serialize(archive);
}

// Compares the exact name, capitals included. A side without an establishment side has no name to
// match and so counts as allied.
bool ScenSide::IsAllied() const
{
    return GetName() != "Axis";
}

std::string ScenSide::GetDefaultSignatureBitmap() const
{
    return IsAllied() ? kScenSideOtherDefaults.signature : kScenSideAxisDefaults.signature;
}

// Takes the name, title, signature and all messages from a single table, so that the texts of the
// two commanders never mix.
void ScenSide::ApplyDefaultCommanderTexts()
{
    const ScenSideCommanderDefaults& defaults = IsAllied() ? kScenSideOtherDefaults : kScenSideAxisDefaults;
    m_commanderName = defaults.name;
    m_commanderTitle = defaults.title;
    m_signatureBitmap = defaults.signature;
    for (int i = 0; i < kResultMessageCount; ++i)
        m_resultMessages[i] = defaults.messages[i];
}

void ScenSide::Delete()
{
    // Holds a reference until the function returns, so that giving up the other references below
    // cannot destroy the side while its own method is still running.
    const CPtr<ScenSide> keepAlive(this);
    // Both groups were made for this side alone by ScenSideEnsureGroup and belong to its database,
    // so they must go with the side or they would stay there unused.
    if (!m_forceGroup.IsNull())
        m_forceGroup.DeleteObject();
    if (!m_onMapForceGroup.IsNull())
        m_onMapForceGroup.DeleteObject();
    if (ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
        auto& sides = scenario->GetSides();
        const auto position = std::find_if(sides.begin(), sides.end(),
                                           [this](const CPodIDPtr<ScenSide>& side) { return side == this; });
        // The scenario's list is cleared of the side before the database deletes it, so the list
        // does not keep an entry for a deleted object. A side that is not listed leaves the
        // scenario unmodified.
        if (position != sides.end()) {
            sides.erase(position);
            scenario->MarkModified();
        }
    }
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

// ----- Identity and texts -----

EstabSide* ScenSide::GetEstabSide() const
{
    return m_estabSide.Get();
}

void ScenSide::SetEstabSide(EstabSide* side)
{
    m_estabSide = side;
    // A null assignment is followed by setting the provider again, so that the reference has the
    // same source as the constructor gave it.
    if (side == nullptr)
        m_estabSide.SetSourceProvider(&GetCurrentEstabDatabase);
    MarkModified();
}

// The name is not stored in the side but read from its establishment side, so it changes with
// SetEstabSide, and IsAllied and the default texts change with it.
std::string ScenSide::GetName() const
{
    const EstabSide* side = GetEstabSide();
    return side != nullptr ? std::string(side->GetName()) : std::string();
}

void ScenSide::SetBriefing(const std::string& briefing)
{
    m_briefing = briefing;
    MarkModified();
}

// Returns a reference, so an index out of range needs an object that outlives the call: the static
// empty string.
const std::string& ScenSide::GetResultMessage(int index) const
{
    static const std::string empty;
    return index >= 0 && index < kResultMessageCount ? m_resultMessages[index] : empty;
}

void ScenSide::SetCommanderTexts(const std::string& name, const std::string& title, const std::string& signature)
{
    m_commanderName = name;
    m_commanderTitle = title;
    m_signatureBitmap = signature;
    MarkModified();
}

void ScenSide::SetResultMessage(int index, const std::string& message)
{
    if (index < 0 || index >= kResultMessageCount)
        return;
    m_resultMessages[index] = message;
    MarkModified();
}

// ----- Start factor -----

void ScenSide::SetStartFactor(CPodFloat factor, FPDuration ramp)
{
    m_startFactor = factor;
    m_startFactorRamp = ramp;
    MarkModified();
}

// Moves in a straight line from the start factor to 1 over the ramp, counted from the scenario's
// start. With factor 2 and a ramp of 60 minutes it gives 1.75 after 15 minutes; with factor 0.5 it
// gives 0.75 after 30. No ramp, no current scenario, a finished ramp or a factor of 1 all give 1.
CPodFloat ScenSide::GetStartFactor() const
{
    const std::uint32_t rampMinutes = m_startFactorRamp.GetMinutes();
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (rampMinutes == 0 || scenario == nullptr)
        return CPodFloat(1);
    const FPDateTime start = scenario->GetStartTime();
    // ScenScenario::Start sets the clock one minute before the start time while it prepares the
    // sides. Minutes are unsigned, so without this limit the difference would not come out as 0
    // elapsed minutes.
    const FPDateTime now = std::max(scenario->GetCurrentTime(), start);
    const std::uint32_t elapsed = (now - start).GetMinutes();
    if (elapsed > rampMinutes || m_startFactor == CPodFloat(1))
        return CPodFloat(1);
    // A damaged ramp above 2^31 minutes turns negative here; the lerp clamps t.
    const CPodFloat t =
        CPodFloat::FromRatio(static_cast<std::int32_t>(elapsed), static_cast<std::int32_t>(rampMinutes));
    // The bounds are passed lower first, so a factor above 1 needs the last argument 1 to run from
    // the upper bound down: factor 3 begins at 3 and ends at 1. Below 1 the factor is itself the
    // lower bound and the 0 makes it climb.
    if (m_startFactor > CPodFloat(1))
        return CPodFloatLerp(t, CPodFloat(1), m_startFactor, 1);
    return CPodFloatLerp(t, m_startFactor, CPodFloat(1), 0);
}

// ----- Forces -----

ScenRealForce* ScenSide::GetTopForce() const
{
    return m_topForce.Get();
}

void ScenSide::SetTopForce(ScenRealForce* force)
{
    m_topForce = force;
    MarkModified();
}

void ScenSide::AddForce(ScenRealForce* force)
{
    // The entry is appended without a search for an earlier one; RemoveForce takes out every entry
    // that names the force.
    m_forces.emplace_back(force);
    if (m_ownForceIndex != nullptr)
        m_ownForceIndex->Invalidate();
    MarkModified();
}

// ----- Task lists -----

void ScenSide::AddSideTask(ScenTask* task)
{
    m_sideTasks.emplace_back(task);
    MarkModified();
    // Sent after the list has changed, so an observer that looks at the side's tasks already finds
    // the new one. The notice lives on the stack and must not be kept by address after Notify
    // returns.
    ScenSideTaskNotice notice{CPodPtr<ScenSide>(this), CPodPtr<ScenTask>(task)};
    Notify(kSideTaskAddedCode, &notice);
}

// Unlike AddSideTask, this list and the two after it hold a task at most once when filled through
// these methods, and they send no notice. Adding a task again leaves the list as it was.
void ScenSide::AddOffensiveTask(ScenTask* task)
{
    if (!ScenSideListHolds(m_offensiveTasks, static_cast<const ScenTask*>(task)))
        m_offensiveTasks.emplace_back(task);
    MarkModified();
}

void ScenSide::AddFupReorgTask(ScenTask* task)
{
    if (!ScenSideListHolds(m_fupReorgTasks, static_cast<const ScenTask*>(task)))
        m_fupReorgTasks.emplace_back(task);
    MarkModified();
}

void ScenSide::AddDelayTask(ScenTask* task)
{
    if (!ScenSideListHolds(m_delayTasks, static_cast<const ScenTask*>(task)))
        m_delayTasks.emplace_back(task);
    MarkModified();
}

// ----- Enemy, pools, grids -----

ScenSide* ScenSide::GetEnemySide() const
{
    return m_enemySide.Get();
}

void ScenSide::SetEnemySide(ScenSide* side)
{
    m_enemySide = side;
    MarkModified();
}

// An index outside the pools throws std::out_of_range; a negative one becomes a very large size_t
// in the cast and is caught by the same check.
CPodIDPtrVector<EstabForce>& ScenSide::GetEstabPool(int index)
{
    return m_estabPools.at(static_cast<std::size_t>(index));
}

// Keeps the rule that Serialize enforces on loading: the sizes are not negative and their product
// is the number of cells, so 4 by 3 needs exactly 12. On a refusal the old grid and sizes remain
// untouched and the caller gets false.
bool ScenSide::SetControlGrid(const CPodVector<unsigned char>& grid, std::int32_t width, std::int32_t height)
{
    if (width < 0 || height < 0 || static_cast<std::int64_t>(width) * height != static_cast<std::int64_t>(grid.size()))
        return false;
    m_controlGrid = grid;
    m_controlGridWidth = width;
    m_controlGridHeight = height;
    MarkModified();
    return true;
}

// ----- Victory and losses -----

void ScenSide::AddVictoryCondition(ScenVictoryCondition* condition)
{
    // The condition is linked back to this side; RemoveVictoryCondition undoes both the link and
    // the list entry.
    if (condition != nullptr)
        condition->SetSide(this);
    m_victoryConditions.emplace_back(condition);
    MarkModified();
}

// Takes a cause as an index and answers 0 for one out of range, so callers may ask without
// checking it first.
std::int32_t ScenSide::GetPersonnelLossesByCause(int index) const
{
    return index >= 0 && index < kPersonnelLossCauseCount ? m_personnelLossesByCause[index] : 0;
}

std::int32_t ScenSide::GetVehicleLossesByCause(int index) const
{
    return index >= 0 && index < kVehicleLossCauseCount ? m_vehicleLossesByCause[index] : 0;
}

// Clears the totals together with their breakdowns by cause, so the two cannot disagree.
// ScenScenario::StartSide calls it for a new game; Resume does not, which is how the losses in a
// saved game survive loading.
void ScenSide::ResetLossCounters()
{
    m_personnelLosses = 0;
    m_personnelLossesByCause.fill(0);
    m_vehicleLosses = 0;
    m_vehicleLossesByCause.fill(0);
    m_gunLosses = 0;
    MarkModified();
}

void ScenSide::SetForcesToCome(bool forcesToCome)
{
    m_forcesToCome = forcesToCome;
    MarkModified();
}

// ----- Reinforcements and supply -----

void ScenSide::ChooseReinforcementSchedule(std::int32_t kind)
{
    // One of the schedules of the variant, drawn evenly; none for "no
    // schedule" or a variant the side does not offer (nothing is drawn then).
    std::vector<ScenReinforcementSchedule*> candidates;
    if (kind != kNoReinforcementSchedule)
        for (const CPodIDPtr<ScenReinforcementSchedule>& entry : m_reinforcementSchedules)
            if (ScenReinforcementSchedule* schedule = entry.Get(); schedule != nullptr && schedule->GetVariant() == kind)
                candidates.push_back(schedule);
    // RandomUpTo is given the highest index, not the count: three candidates pass 2. The test for
    // an empty list must therefore come first, as no candidates would pass -1.
    if (candidates.empty())
        m_reinforcementSchedule.SetNull();
    else
        m_reinforcementSchedule = candidates[static_cast<std::size_t>(
            RandomUpTo(static_cast<std::int32_t>(candidates.size()) - 1))];
    MarkModified();
}

void ScenSide::AddEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_entryPoints.emplace_back(entryPoint);
    MarkModified();
}

void ScenSide::AddToAllEntryPoints(ScenSupplyEntryPoint* entryPoint)
{
    m_allEntryPoints.emplace_back(entryPoint);
    MarkModified();
    ScenSideEntryPointNotice notice{CPodPtr<ScenSide>(this), CPodPtr<ScenSupplyEntryPoint>(entryPoint)};
    // Only joining the full list is announced; AddEntryPoint, which fills the side's own
    // selection, sends nothing.
    Notify(kEntryPointAddedCode, &notice);
}

// Each schedule is asked before the entry point is added, so calling this twice does not leave it
// in a schedule twice.
void ScenSide::AddEntryPointToSchedules(ScenSupplyEntryPoint* entryPoint)
{
    for (const CPodIDPtr<ScenReinforcementSchedule>& entry : m_reinforcementSchedules)
        if (ScenReinforcementSchedule* schedule = entry.Get();
            schedule != nullptr && !schedule->HoldsEntryPoint(entryPoint))
            schedule->AddEntryPoint(entryPoint);
    MarkModified();
}

// Looks only in the side's own selection. While a schedule is in force, GetEntryPointIterator
// walks that schedule's entry points instead, so the two can give different answers.
bool ScenSide::HasEntryPoint(const ScenSupplyEntryPoint* entryPoint) const
{
    return ScenSideListHolds(m_entryPoints, entryPoint);
}

bool ScenSide::HasInAllEntryPoints(const ScenSupplyEntryPoint* entryPoint) const
{
    return ScenSideListHolds(m_allEntryPoints, entryPoint);
}

void ScenSide::GetEntryPointIterator(CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>>& iterator)
{
    // While a schedule is in force the side uses that schedule's entry points.
    if (ScenReinforcementSchedule* schedule = m_reinforcementSchedule.Get())
        iterator = schedule->GetEntryPoints().GetIterator();
    else
        iterator = m_entryPoints.GetIterator();
}

void ScenSide::SetSupplyLevel(std::int32_t level)
{
    m_supplyLevel = level;
    MarkModified();
}

// ScenScenario::StartSide passes this as all three levels when it works out the stock of the
// side's dump, so more supply asks for double and less supply for half. Any other setting counts
// as normal.
CPodFloat ScenSide::GetSupplyLevelFactor() const
{
    switch (m_supplyLevel) {
    case kMoreSupply:
        return CPodFloat(2);
    case kLessSupply:
        return CPodFloat(0.5);
    default:
        return CPodFloat(1);
    }
}

// ----- List upkeep -----

void ScenSide::RemoveForce(const ScenRealForce* force)
{
    // Takes the force off the list only: the force itself, the top force and the force groups are
    // not touched here.
    ScenSideListRemove(m_forces, force);
    if (m_ownForceIndex != nullptr)
        m_ownForceIndex->Invalidate();
    MarkModified();
}

void ScenSide::RemoveKnownEnemy(const ScenRealForce* force)
{
    if (force == nullptr)
        return;
    // The list holds the enemy's pictures, not the units, so the entry is found through the unit's
    // picture. This must be called while the unit still has it: without a picture the method
    // returns and the list stays as it is.
    const ScenIntelEnemyForce* picture = force->GetEnemyPicture();
    if (picture == nullptr)
        return;
    ScenSideListRemove(m_knownEnemies, picture);
    if (m_knownEnemyIndex != nullptr)
        m_knownEnemyIndex->Invalidate();
    MarkModified();
}

void ScenSide::RemoveSideTask(ScenTask* task)
{
    ScenSideListRemove(m_sideTasks, static_cast<const ScenTask*>(task));
    MarkModified();
    // Sent after the removal, so an observer reading the side no longer finds the task; the notice
    // still carries it.
    ScenSideTaskNotice notice{CPodPtr<ScenSide>(this), CPodPtr<ScenTask>(task)};
    Notify(kSideTaskRemovedCode, &notice);
}

void ScenSide::RemoveOffensiveTask(const ScenTask* task)
{
    ScenSideListRemove(m_offensiveTasks, task);
    MarkModified();
}

void ScenSide::RemoveFupReorgTask(const ScenTask* task)
{
    ScenSideListRemove(m_fupReorgTasks, task);
    MarkModified();
}

void ScenSide::RemoveDelayTask(const ScenTask* task)
{
    ScenSideListRemove(m_delayTasks, task);
    MarkModified();
}

void ScenSide::RemoveEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    // The notice depends on the full list having held the entry point, to match the one
    // AddToAllEntryPoints sends. The side's own selection is cleaned in either case, since
    // AddEntryPoint fills it independently.
    if (ScenSideListRemove(m_allEntryPoints, static_cast<const ScenSupplyEntryPoint*>(entryPoint))) {
        ScenSideEntryPointNotice notice{CPodPtr<ScenSide>(this), CPodPtr<ScenSupplyEntryPoint>(entryPoint)};
        Notify(kEntryPointRemovedCode, &notice);
    }
    ScenSideListRemove(m_entryPoints, static_cast<const ScenSupplyEntryPoint*>(entryPoint));
    MarkModified();
}

void ScenSide::RemoveVictoryCondition(ScenVictoryCondition* condition)
{
    // The link is cleared only while it still names this side: a condition that has since been
    // added to another side keeps that side as its owner.
    if (condition != nullptr && condition->GetSide() == this)
        condition->SetSide(nullptr);
    ScenSideListRemove(m_victoryConditions, static_cast<const ScenVictoryCondition*>(condition));
    MarkModified();
}

void ScenSide::ClearConditionalVictoryFlags()
{
    for (const CPodIDPtr<ScenVictoryCondition>& entry : m_victoryConditions)
        if (ScenVictoryCondition* condition = entry.Get(); condition != nullptr && condition->IsConditional())
            condition->SetCounted(false);
    MarkModified();
}

// ----- The side's minute -----

void ScenSide::StepMinute()
{
    // What the units added during the minute becomes what the side knows.
    ExchangeInfluenceMaps();
    UpdateAirSorties();
    UpdateSurrenderOffer();
    UpdateControlGrid();
    // The victory meter is not updated here: ScenScenario runs every side's minute first and
    // updates the meters in a second loop, so that no meter is worked out while another side's
    // tally is still a minute old.
    TallyVictoryPoints();
    CheckIdleReplan();
}

void ScenSide::ExchangeInfluenceMaps()
{
    // Takes the owning pointers themselves, so a reference to either map obtained before the call
    // should be fetched again afterwards.
    ScenSideIntel::Exchange(m_intel, m_intel2);
}

// Turns a side task to secure a crossing into one to construct a bridge, when the task asks for
// rebuilding and the crossing's class is kFerry or lower. A higher class leaves the task alone.
// ScenScenario::StartSide runs this before the side's tasks are issued as orders, so the planners
// receive the converted type.
void ScenSide::ConvertSecureCrossingTasks()
{
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return;
    // The tasks are copied into counted pointers first, so that a task stays alive and the walk
    // stays valid even if changing one alters the side's list.
    std::vector<CPtr<ScenTask>> tasks;
    for (const CPodIDPtr<ScenTask>& entry : m_sideTasks)
        if (ScenTask* task = entry.Get())
            tasks.emplace_back(task);
    for (const CPtr<ScenTask>& task : tasks) {
        if (task->GetType() != TaskType::kSecureCrossing || !task->GetRebuildBridge())
            continue;
        // The crossing named by the task comes first. Only when there is none, and the task has a
        // waypoint to give it a location, is the nearest crossing looked up.
        const ScenCrossingPoint* crossing = task->GetCrossingPoint();
        if (crossing == nullptr && task->GetWaypointCount() > 0)
            crossing = scenario->FindNearestCrossingPoint(task->GetLocation());
        // A scenario without any crossing has no class to test: the task
        // stays as it was given.
        if (crossing == nullptr || crossing->GetCrossingClass() > ScenCrossingPoint::kFerry)
            continue;
        // Nothing stands to be secured: the crossing must be bridged first.
        task->SetType(TaskType::kConstructBridge);
        task->SetPlannerValue(kScenSideConvertedTaskPlannerValue);
        // During ScenScenario::Start the clock still stands one minute before the start time, and
        // that is the time a converted task carries.
        task->SetTimestamp(scenario->GetCurrentTime());
    }
}

// The side's computations that later work fills in. Each leaves the side as
// it is, which is what a side without that computation would do.
void ScenSide::RefreshSideTaskGroups()
{
    // Every side task starts out open to all the side has on the map; a
    // task without a group of its own has nothing to refresh.
    const ScenForceGroup* onMap = m_onMapForceGroup.Get();
    for (const CPodIDPtr<ScenTask>& entry : m_sideTasks) {
        ScenTask* task = entry.Get();
        ScenForceGroup* group = task != nullptr ? task->GetForceGroup() : nullptr;
        if (group == nullptr)
            continue;
        // Without an on-map group the task's group is emptied rather than skipped, so that it does
        // not keep units from an earlier state. Each task gets a copy, so later changes to its
        // group leave the side's group alone.
        if (onMap != nullptr)
            onMap->CopyTo(*group);
        else
            group->Clear();
    }
}

namespace
{
// The side's group in the slot, made and added to the side's database when
// the side has none yet; null for a side outside a database.
ScenForceGroup* ScenSideEnsureGroup(CPodDatabase* database, CPodIDPtr<ScenForceGroup>& slot)
{
    if (ScenForceGroup* group = slot.Get())
        return group;
    if (database == nullptr)
        return nullptr;
    // The group is added to the database before the slot names it, as ScenStartEnsureOpPlanGroup
    // also does. From then on the database holds it and the slot only refers to it, which is why
    // Delete removes it explicitly.
    auto* group = new ScenForceGroup();
    database->AddObject(group);
    slot = group;
    return group;
}

// AddGroup merges whole groups, so the single force is wrapped in a temporary one. That group is
// on the stack, never enters the database and is gone when the function returns.
void ScenSideMergeForce(ScenForceGroup& target, ScenRealForce* force)
{
    ScenForceGroup single;
    single.SetRootForce(force);
    target.AddGroup(single);
}
} // namespace

// Merges every force that is on the map or due as a reinforcement into the side's group; what the
// group already holds is not cleared first. A destroyed force is merged only when the caller asks
// for it and the file is older than the stored group. ScenScenario::StartUnits passes false, so
// its rebuild merges none.
void ScenSide::RebuildForceGroup(bool keepOldDestroyed)
{
    CPodDatabase* database = GetDatabase();
    ScenForceGroup* group = ScenSideEnsureGroup(database, m_forceGroup);
    if (group == nullptr)
        return;
    // Older files kept destroyed forces in the tree.
    const bool oldFile = database->GetDataVersion() < ScenVersions::kScenVersionSideForceGroup;
    for (const CPodIDPtr<ScenRealForce>& entry : m_forces) {
        ScenRealForce* force = entry.Get();
        if (force == nullptr)
            continue;
        const std::int32_t status = force->GetStatus();
        if (status == kScenForceOnMap || status == kScenForceReinforcement ||
            (status == kScenForceDestroyed && keepOldDestroyed && oldFile))
            ScenSideMergeForce(*group, force);
    }
    MarkModified();
}

// Picks from m_forceGroup, not from m_forces, so RebuildForceGroup must have run first. A
// reinforcement still to come is in that group but not on the map, and is left out here.
void ScenSide::DetermineOnMapForceGroup()
{
    ScenForceGroup* onMap = ScenSideEnsureGroup(GetDatabase(), m_onMapForceGroup);
    const ScenForceGroup* all = m_forceGroup.Get();
    if (onMap == nullptr || all == nullptr)
        return;
    std::vector<ScenRealForce*> forces;
    // Flattens the tree into a list before merging starts, so the walk below does not depend on
    // either group while the on-map group grows.
    SeedVectorOfUnits(*all, forces);
    for (ScenRealForce* force : forces)
        if (force->GetStatus() == kScenForceOnMap)
            ScenSideMergeForce(*onMap, force);
    MarkModified();
}
