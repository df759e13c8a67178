// GameAnimForceData: the copy of the model into the record.

#include "anim/GameAnimForceData.h"

#include "anim/GameAnimForceObject.h"

#include "app/GamePlan.h"
#include "estab/EstabForce.h"
#include "events/ScenEvent.h"
#include "forcegroups/ScenForceFormation.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forcegroups/ScenFormationSubGroup.h"
#include "forces/ScenRealForce.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "map/MapMovementTable.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCommander.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDepot.h"
#include "supply/ScenDump.h"
#include "supply/ScenSupplyEntryPoint.h"
#include "supply/ScenSupplyTransportEvent.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <utility>

namespace {

constexpr int32_t kForceDataReserveRole = 5;
constexpr int32_t kForceDataHoldTask = 12;

FPDateTime ForceDataNow()
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return scenario != nullptr ? scenario->GetCurrentTime() : FPDateTime();
}

// The words a derived part of the record was made from, compared with what
// its inputs hold now as they are read again, and left holding these. Each
// word holds what it names in full (pointers, and counts and IDs side by
// side), so that nothing short of the same inputs compares equal.
class ForceDataInputs {
public:
    explicit ForceDataInputs(std::vector<uint64_t>& seen) : m_seen(seen) {}
    // The word as before is the common case, a comparison at the caller;
    // the rest is out of line.
    void Note(uint64_t word)
    {
        if (m_kept && m_at < m_seen.size() && m_seen[m_at] == word) {
            ++m_at;
            return;
        }
        NoteChanged(word);
    }
    void NotePointer(const void* pointer) { Note(reinterpret_cast<std::uintptr_t>(pointer)); }
    void NotePair(int32_t a, int32_t b) { Note((uint64_t{static_cast<uint32_t>(a)} << 32) | static_cast<uint32_t>(b)); }
    // A reference by its class and object and the object it has loaded,
    // none of them read from the object.
    template <class Reference>
    void NoteReference(const Reference& reference)
    {
        NotePair(reference.GetClassID(), reference.GetObjectID());
        NotePointer(reference.GetHandle().GetLoadedObject());
    }
    // Whether every input was as before.
    bool Kept()
    {
        if (m_at != m_seen.size()) {
            m_kept = false;
            m_seen.resize(m_at);
        }
        return m_kept;
    }

private:
    [[gnu::noinline]] void NoteChanged(uint64_t word)
    {
        if (m_kept) {
            m_kept = false;
            m_seen.resize(m_at);
        }
        m_seen.push_back(word);
        ++m_at;
    }

    std::vector<uint64_t>& m_seen;
    std::size_t m_at = 0;
    bool m_kept = true;
};

// Copies the source group into the record's unless they hold the same
// tree already; fresh values come along, stale ones are left for whoever
// reads them (working them out again reads every unit of the group). True
// when the tree changed.
bool CopyGroupContentIfChanged(const ScenForceGroup* source, ScenForceGroup& target)
{
    if (source == nullptr) {
        const bool changed = target.HasHead() || target.HasChildren();
        if (changed)
            target.Clear();
        return changed;
    }
    const bool changed = !target.IsEqual(*source) || !target.IsSameTree(*source);
    if (changed)
        source->CopyTo(target);
    const ScenForceGroupValues* values = source->PeekValues();
    if (values == nullptr || source->AreValuesStale() || target.AdoptValues(*values) == nullptr)
        if (changed)
            target.ResetValues();
    return changed;
}

// The formation's layout of its task's force: the head, then each sub-group
// in the order of its role under the head. Made here, apart from the
// formation, whose own list must not be reordered by a display.
void ForceDataLayOutFormation(const ScenForceFormation& formation, const ScenTask& task, ScenForceGroup& out)
{
    out.Clear();
    ScenRealForce* head = task.GetForce();
    if (head == nullptr)
        return;
    out.SetRootForce(head);
    std::vector<const ScenFormationSubGroup*> subGroups;
    for (int32_t i = 0; i < formation.GetSubGroupCount(); ++i)
        if (const ScenFormationSubGroup* subGroup = formation.GetSubGroup(i))
            subGroups.push_back(subGroup);
    std::stable_sort(subGroups.begin(), subGroups.end(), [](const auto* a, const auto* b) {
        if (a->GetRole() != b->GetRole())
            return a->GetRole() < b->GetRole();
        return a->GetObjectID() < b->GetObjectID();
    });
    for (const ScenFormationSubGroup* subGroup : subGroups)
        out.InsertGroupUnder(head, *subGroup);
}

// A mission plan's subject stands apart from the force of its objective
// task while that task has a force formation.
bool ForceDataSubjectDetached(const ScenMissionPlan& plan)
{
    const ScenTask* objective = plan.GetObjectiveTask();
    return objective != nullptr && plan.GetPlanSubject() != objective->GetForce() &&
           objective->GetForceFormation() != nullptr;
}

}  // namespace

bool GameAnimForceData::CopyGroupIfChanged(const ScenForceGroup* source, ScenForceGroup& target, GroupSource& seen)
{
    // A source unchanged since the last copy (the same group, its
    // modification count the same) holds what the copy holds.
    if (source != nullptr && source == seen.source && source->GetObjectID() == seen.id &&
        source->GetModificationCount() == seen.modification)
        return false;
    seen.source = source;
    seen.id = source != nullptr ? source->GetObjectID() : 0;
    seen.modification = source != nullptr ? source->GetModificationCount() : -1;
    return CopyGroupContentIfChanged(source, target);
}

void GameAnimForceData::CopyFromUnit(ScenBaseForce& model, const Context& context, bool forced, bool complete)
{
    // A whole copy is asked for after a change no display part counted: the
    // stores read before may be gone, even if the unit is not copied now.
    m_weaponShareRead = false;
    m_storesRead = false;
    if (!forced && context.game && model.GetStatus() != kOnMap)
        return;
    CopyFromForce(model, context, complete);
}

int32_t GameAnimForceData::CopyIfReinforcement(ScenBaseForce& model, const Context& context)
{
    const int32_t status = model.GetStatus();
    if (status == kReinforcement && !context.editor)
        CopyFromForce(model, context);
    return status;
}

void GameAnimForceData::SnapshotUnder(std::mutex* stateLock, ScenBaseForce& model, const Context& context, bool forced)
{
    std::unique_lock<std::mutex> lock;
    if (stateLock != nullptr)
        lock = std::unique_lock<std::mutex>(*stateLock);
    CopyFromUnit(model, context, forced);
}

void GameAnimForceData::CopyFromForce(ScenBaseForce& model, const Context& context, bool complete)
{
    auto* real = model.IsRealForce() ? static_cast<ScenRealForce*>(&model) : nullptr;
    const auto* picture = model.IsIntelForce() ? static_cast<const ScenIntelEnemyForce*>(&model) : nullptr;
    const FPDateTime now = ForceDataNow();
    m_copyTime = now;
    bool groupsChanged = false;
    bool superiorChanged = false;
    m_weaponShareRead = false;
    m_storesRead = false;
    m_paneFigures = complete;

    // 1. Header.
    m_self = Link::Of(&model);
    m_isRealUnit = real != nullptr;
    m_status = model.GetStatus();
    m_estab = model.GetEstab();
    m_side = model.GetSide();
    m_canBombard = model.CanBombard();

    if (real != nullptr) {
        // 2 to 5. Groups, flags, recent activity, location and actions.
        CopyOwnGroups(*real, groupsChanged);
        CopyOwnHeader(*real, context, true, false, complete);
    } else if (picture != nullptr) {
        // 6. What the side knows of the unit, never where the unit is.
        CopyPictureHeader(*picture, now);
    }
    // 7. Icon, colours and names.
    CopyColoursAndNames(model, context);

    // 8. Early ends: a destroyed unit keeps its last attributes, an inactive
    // one shows only what was copied above; an old picture likewise.
    if (real != nullptr) {
        m_infoAgeBand = 0;
        m_infoQuality = CPodFloat(1);
        m_infoAgeClass = 0;
        m_infoAgeText = "Current";
        m_infoQualityText = "Actual";
        if (m_status == kDestroyed || m_status == kInactive)
            return;
        // 9 to 12.
        CopyOwnMain(*real, context, superiorChanged, complete);
    } else if (picture != nullptr) {
        m_infoAgeBand = m_infoAgeClass;
        m_infoQuality = picture->GetIntelQuality();
        if (m_infoAgeBand == 2 || m_estab == nullptr)
            return;
        // 13.
        m_initialPersonnel = 0;
        m_initialStrength = CPodFloat();
        m_initialEquipmentCount = 0;
        m_initialEquipment = CPodFloat();
        m_initialMorale = CPodFloat();
    }
    // 14.
    CopyCommon(model, false, complete);

    // 15. The displayed tree follows a change of groups or superior.
    if (real != nullptr && context.game && (groupsChanged || superiorChanged)) {
        RefreshSuperiors(*real, context, false);
        m_linksChanged = true;
        if (context.firstSelected)
            if (GameAnimForceObject* owner = GetOwnerObject())
                owner->NotifyFirstSelectedChanged();
    }
}

void GameAnimForceData::CopyChangedParts(ScenBaseForce& model, const Context& context, bool forced, uint32_t parts,
                                         bool storesKept)
{
    if (!forced && context.game && model.GetStatus() != kOnMap)
        return;
    const auto changed = [parts](ScenBaseForce::DisplayPart part) { return (parts & (1u << part)) != 0; };
    // Changes no part of the record reads leave it as a unit unchanged
    // leaves it: only what moves with the clock is read again.
    if ((parts & ~(1u << ScenBaseForce::kDisplayUnseen)) == 0) {
        RefreshClock(model);
        return;
    }
    m_copyTime = ForceDataNow();
    m_paneFigures = false;
    // A change counted in the stores leaves what the record read of them
    // stale: it is read again, and with it the common part made from them.
    const bool storesChanged = changed(ScenBaseForce::kDisplayStores);
    storesKept = storesKept && !storesChanged;
    const bool commonChanged = storesChanged || changed(ScenBaseForce::kDisplayState);
    // The queue is read again only when it changed; the action the unit
    // carries out follows either.
    const bool queueChanged = changed(ScenBaseForce::kDisplayQueue);
    const bool activityChanged = queueChanged || changed(ScenBaseForce::kDisplayActivity);
    if (model.IsRealForce()) {
        auto& unit = static_cast<ScenRealForce&>(model);
        // The groups belong to the unit's task and plans, which change
        // without the unit: they are compared each time, as cheaply as
        // their own modification counts allow.
        bool groupsChanged = false;
        CopyOwnGroups(unit, groupsChanged);
        // The unit's own header and conditions are read again whatever
        // changed; what a whole copy adds to them (supply, the depot, the
        // plan's colours, and in a complete one the lead times) is read from
        // other objects and waits for a change the unit itself is told of,
        // or a selection.
        CopyOwnHeader(unit, context, groupsChanged || queueChanged, storesKept, false);
        if (storesChanged)
            m_canBombard = unit.CanBombard();
        if (m_status == kDestroyed || m_status == kInactive)
            return;
        CopyOwnConditions(unit);
        if (commonChanged) {
            CopyCommon(model, storesKept, false);
        } else if (activityChanged) {
            CopyCurrentAction(model);
            DeriveActivityAndPosture(model);
        }
        if (context.game && groupsChanged) {
            RefreshSuperiors(unit, context, false);
            m_linksChanged = true;
            if (context.firstSelected)
                if (GameAnimForceObject* owner = GetOwnerObject())
                    owner->NotifyFirstSelectedChanged();
        }
    } else if (model.IsIntelForce()) {
        const auto& picture = static_cast<const ScenIntelEnemyForce&>(model);
        if (changed(ScenBaseForce::kDisplayIntelAge)) {
            CopyPictureHeader(picture, m_copyTime);
            m_infoAgeBand = m_infoAgeClass;
            m_infoQuality = picture.GetIntelQuality();
        }
        if (storesChanged)
            m_canBombard = picture.CanBombard();
        if (m_infoAgeBand == 2 || m_estab == nullptr)
            return;
        if (commonChanged) {
            CopyCommon(model, false, false);
        } else if (activityChanged) {
            CopyCurrentAction(model);
            DeriveActivityAndPosture(model);
        }
    }
}

void GameAnimForceData::CopyOwnGroups(ScenRealForce& unit, bool& groupsChanged)
{
    if (!m_planGroup)
        CreateGroups();
    // The plan group is the player's plan's, built by BuildPlanGroup.
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan != nullptr) {
        const ScenForceGroup* opGroup = opPlan->GetForceGroup();
        const bool rooted = opGroup != nullptr && opGroup->HasHead();
        groupsChanged = CopyGroupIfChanged(rooted ? opPlan->GetCurrentForceGroup() : nullptr, *m_opPlanCurrentGroup,
                                           m_groupSources[0]) ||
                        groupsChanged;
        CopyGroupIfChanged(rooted ? opGroup : nullptr, *m_opPlanGroup, m_groupSources[1]);
    } else {
        groupsChanged = CopyGroupIfChanged(nullptr, *m_opPlanCurrentGroup, m_groupSources[0]) || groupsChanged;
        CopyGroupIfChanged(nullptr, *m_opPlanGroup, m_groupSources[1]);
    }
    ScenTask* task = unit.GetTask();
    const ScenMissionPlan* mission = task != nullptr ? task->GetMissionPlan() : nullptr;
    groupsChanged = CopyGroupIfChanged(mission != nullptr ? mission->GetTotalForceGroup() : nullptr, *m_missionGroup,
                                       m_groupSources[2]) ||
                    groupsChanged;
    groupsChanged =
        CopyGroupIfChanged(task != nullptr ? task->GetForceGroup() : nullptr, *m_taskGroup, m_groupSources[3]) ||
        groupsChanged;
    const ScenForceFormation* formation = task != nullptr ? task->GetForceFormation() : nullptr;
    if (formation != nullptr) {
        // Laid out afresh only when what the layout shows changed: a
        // sub-group's forces change without the formation being told.
        if (!FormationLayoutKept(*formation, *task)) {
            ScenForceGroup laidOut;
            ForceDataLayOutFormation(*formation, *task, laidOut);
            groupsChanged = CopyGroupContentIfChanged(&laidOut, *m_formationGroup) || groupsChanged;
        }
    } else {
        m_formationLayoutSource.clear();
        groupsChanged = CopyGroupContentIfChanged(nullptr, *m_formationGroup) || groupsChanged;
    }
    m_groupsValid = 1;
}

bool GameAnimForceData::FormationLayoutKept(const ScenForceFormation& formation, const ScenTask& task)
{
    ForceDataInputs inputs(m_formationLayoutSource);
    const ScenRealForce* head = task.GetForce();
    inputs.NotePointer(head);
    inputs.Note(head != nullptr ? static_cast<uint32_t>(head->GetObjectID()) : 0u);
    const int32_t count = formation.GetSubGroupCount();
    inputs.Note(static_cast<uint32_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const ScenFormationSubGroup* subGroup = formation.GetSubGroup(i);
        inputs.NotePointer(subGroup);
        if (subGroup != nullptr) {
            inputs.NotePair(subGroup->GetObjectID(), subGroup->GetRole());
            inputs.Note(static_cast<uint32_t>(subGroup->GetModificationCount()));
        }
    }
    return inputs.Kept();
}

void GameAnimForceData::CopyOwnHeader(ScenRealForce& unit, const Context& context, bool queue, bool storesKept,
                                      bool complete)
{
    // 3. Flags.
    CopyOwnFlags(unit, queue, storesKept, complete);
    (void)context;

    // 4.
    CopyRecentActivity(unit);

    // 5. Location, experience, bridges and the actions, oldest first.
    m_location = unit.GetLocation();
    m_experience = unit.GetExperience();
    m_bridges = unit.GetBridgeCount();
    const auto& history = unit.GetActionHistory();
    m_actionCount = std::min(history.GetCount(), kActionCapacity);
    for (int32_t i = 0; i < m_actionCount; ++i) {
        const auto& entry = history.GetEntry(i);
        m_actions[static_cast<std::size_t>(i)] = Action{entry.time, entry.code};
    }
}

void GameAnimForceData::CopyOwnFlags(const ScenRealForce& unit, bool queue, bool storesKept, bool complete)
{
    m_weaponShareFlag = WeaponShareOf(unit, storesKept);
    m_bombardTarget = unit.GetTaskTypeHint();
    // The staff's load and capacity: the load test and the two estimates.
    // A capacity is never below 1, so a load of at most 1 always fits: the
    // icon's mark needs no capacity then, and only the pane shows its figure.
    const CPodFloat staffLoad = StaffLoadOf(unit);
    if (complete || staffLoad > CPodFloat(1)) {
        const CPodFloat staffCapacity = unit.GetStaffCapacity(nullptr);
        m_capacityFlag = staffLoad <= staffCapacity;
        m_taskValueEstimate = staffCapacity.ToInt();
    } else {
        m_capacityFlag = true;
    }
    m_groupValueEstimate = staffLoad.ToInt();
    m_bombardingCount = m_bombardTarget != 0 ? 1 : 0;
    m_isInPlayerPlan = unit.GetPlayerOrdersFlag();
    if (!queue)
        return;
    // The unit's queue of events and its task's plan: read when the unit's
    // queue or its groups changed.
    m_hasPendingOrders = unit.HasPendingOrders(FPZeroDateTime, nullptr);
    if (const ScenTask* task = unit.GetTask())
        if (const ScenMissionPlan* mission = task->GetMissionPlan()) {
            m_subjectDetachedFlag = ForceDataSubjectDetached(*mission);
            m_missionTaskFlag = mission->TestTaskFlag(mission->GetMissionTask());
        }
}

CPodFloat GameAnimForceData::StaffLoadOf(const ScenRealForce& unit)
{
    // The side's top headquarters also carries the units the player's own
    // plan orders, which change without any of the sources: its load is
    // worked out at every copy.
    const ScenSide* side = unit.GetSide();
    if (side != nullptr && side->GetOnMapRootForce() == &unit) {
        m_staffLoadSource = {};
        return unit.GetStaffLoad();
    }
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    const ScenForceGroup* group = opPlan != nullptr ? opPlan->GetForceGroup() : nullptr;
    StaffLoadSource source;
    source.opPlan = opPlan;
    source.group = group;
    source.groupID = group != nullptr ? group->GetObjectID() : 0;
    source.groupModification = group != nullptr ? group->GetModificationCount() : -1;
    source.groupChildren = group != nullptr ? group->GetChildCount() : 0;
    source.estab = unit.GetEstab();
    source.status = unit.GetStatus();
    source.commandLinks = ScenBaseForce::GetCommandLinksRevision();
    source.valid = true;
    if (source == m_staffLoadSource)
        return m_staffLoad;
    m_staffLoad = unit.GetStaffLoad();
    m_staffLoadSource = source;
    return m_staffLoad;
}

bool GameAnimForceData::WeaponShareOf(const ScenRealForce& unit, bool storesKept)
{
    // Nothing it reads changed since it was read: its items are not even
    // looked at.
    if (storesKept && m_weaponShareRead)
        return m_weaponShareFlag;
    m_weaponShareRead = true;
    ForceDataInputs inputs(m_weaponShareSource);
    inputs.NoteReference(unit.GetEstabReference());
    inputs.Note(unit.GetEquipment().size());
    for (const auto& entry : unit.GetEquipment())
        inputs.NoteReference(entry.GetReference());
    return inputs.Kept() ? m_weaponShareFlag : unit.ReliesOnDeployedWeapons(2);
}

void GameAnimForceData::CopyRecentActivity(const ScenRealForce& unit)
{
    // What happened to the unit in the last five minutes; the later checks
    // win. A time never set (the zero time) counts as long ago.
    const FPDateTime cutoff = m_copyTime - FPDuration::FromMinutes(5);
    const FPDateTime underFire = unit.GetLastFireTime();
    const FPDateTime activity = unit.GetLatestActivityTime();
    const FPDateTime fireLosses = unit.GetLastPersonnelLossTime();
    const FPDateTime doctrineLosses = unit.GetLastCasualtyTime();
    const auto recent = [cutoff](FPDateTime time) { return time >= cutoff && time > FPZeroDateTime; };
    m_recentActivity = 0;
    if (recent(underFire))
        m_recentActivity = 1;
    if (recent(activity))
        m_recentActivity = 2;
    if (recent(fireLosses))
        m_recentActivity = 3;
    if (recent(doctrineLosses))
        m_recentActivity = 4;
}

void GameAnimForceData::RefreshClock(const ScenBaseForce& model)
{
    m_copyTime = ForceDataNow();
    if (model.IsRealForce()) {
        CopyRecentActivity(static_cast<const ScenRealForce&>(model));
    } else if (model.IsIntelForce()) {
        const auto& picture = static_cast<const ScenIntelEnemyForce&>(model);
        m_infoAgeClass = picture.GetInfoAgeDisplayBand();
        m_infoAgeText = picture.GetInfoAgeText();
        m_infoAgeBand = m_infoAgeClass;
    }
}

FPDateTime GameAnimForceData::GetNextClockChange(const ScenBaseForce& model) const
{
    FPDateTime due;
    const auto atLatest = [&due](FPDateTime time) {
        if (!due.IsSet() || time < due)
            due = time;
    };
    const uint32_t copied = m_copyTime.GetMinutes();
    if (!m_copyTime.IsSet())
        return due;
    if (model.IsRealForce()) {
        const auto& unit = static_cast<const ScenRealForce&>(model);
        // Each time counts as recent up to five minutes after it, and no
        // time becomes recent by the clock alone; before the clock's sixth
        // minute the window is not yet whole.
        if (copied < 5)
            atLatest(FPDateTime::FromMinutes(5));
        for (const FPDateTime& time : {unit.GetLastFireTime(), unit.GetLatestActivityTime(),
                                      unit.GetLastPersonnelLossTime(), unit.GetLastCasualtyTime()})
            if (time.IsSet() && time > FPZeroDateTime && time.GetMinutes() + 5 >= copied)
                atLatest(FPDateTime::FromMinutes(time.GetMinutes() + 6));
        // An action counts as recent for an hour.
        for (int32_t i = 0; i < m_actionCount; ++i) {
            const FPDateTime logged = m_actions[static_cast<std::size_t>(i)].time;
            if (logged.IsSet() && logged.GetMinutes() + 60 > copied)
                atLatest(FPDateTime::FromMinutes(logged.GetMinutes() + 60));
        }
    } else if (model.IsIntelForce()) {
        // The age's band and text step at six minutes, at the hour, at each
        // hour of the first day and at each day after.
        const FPDateTime seen = static_cast<const ScenIntelEnemyForce&>(model).GetLastSeenTime();
        if (!seen.IsSet())
            return due;
        const uint32_t age = seen < m_copyTime ? copied - seen.GetMinutes() : 0;
        uint32_t next = 0;
        if (age <= 5)
            next = 6;
        else if (age < 60)
            next = 60;
        else if (age < 1440)
            next = (age / 60 + 1) * 60;
        else
            next = (age / 1440 + 1) * 1440;
        atLatest(FPDateTime::FromMinutes(seen.GetMinutes() + next));
    }
    return due;
}

void GameAnimForceData::CopyPictureHeader(const ScenIntelEnemyForce& picture, FPDateTime now)
{
    (void)now;
    m_location = FPPoint<int32_t>();
    m_isPlayerSide = false;
    m_infoAgeClass = picture.GetInfoAgeDisplayBand();
    m_infoAgeText = picture.GetInfoAgeText();
    m_infoQualityText = picture.GetInfoQualityText();
}

void GameAnimForceData::CopyColoursAndNames(ScenBaseForce& model, const Context& context)
{
    m_icon = model.GetIcon();
    // An own unit with orders still in the player's plan shows white on
    // black until they leave it; otherwise the command's colours. A picture
    // shows its command's only where the side knows it (never a command the
    // side has not identified).
    bool commandColours = true;
    if (model.IsRealForce() && !context.editor && m_status != kDestroyed && context.plan != nullptr &&
        context.plan->FindTaskForForce(static_cast<const ScenRealForce*>(&model)) != nullptr)
        commandColours = false;
    const ScenCommand* command = commandColours ? model.GetCommand() : nullptr;
    if (command != nullptr) {
        m_primaryColour = command->GetPrimaryColour();
        m_secondaryColour = command->GetSecondaryColour();
    } else {
        m_primaryColour = FPColor(0x00FFFFFFu);
        m_secondaryColour = FPColor(0u);
    }
    m_shortName = model.GetName();
    m_longName = model.GetSecondName();
}

void GameAnimForceData::CopyOwnConditions(const ScenRealForce& unit)
{
    m_mobilityClass = unit.GetPostureClass();
    m_motionClass = unit.GetActivityCode();
    m_movementGlyph = ScenRealForce::PostureCodeOf(m_mobilityClass, m_motionClass);
    m_suppression = unit.GetSuppression();
    m_artyAmmoLevel = unit.GetArtilleryAmmoRatio();
}

void GameAnimForceData::CopyOwnMain(ScenRealForce& unit, const Context& context, bool& superiorChanged,
                                    bool complete)
{
    // 9. Classes, suppression, supplies and what the unit entered play with.
    const EstabForce* estab = m_estab;
    CopyOwnConditions(unit);
    m_initialPersonnel = unit.GetInitialPersonnel();
    m_initialStrength = estab != nullptr && m_initialPersonnel != 0 && estab->GetFullStrength() != 0
                            ? CPodFloat::FromRatio(m_initialPersonnel, estab->GetFullStrength())
                            : CPodFloat();
    m_initialEquipmentCount = unit.GetInitialElementCount();
    const int32_t estabItems = estab != nullptr ? estab->GetArmouredVehicleCount() + estab->GetOtherVehicleCount() +
                                                      estab->GetHeavyWeaponCount() + estab->GetWeaponCount()
                                                : 0;
    m_initialEquipment = m_initialEquipmentCount != 0 && estabItems != 0
                             ? CPodFloat::FromRatio(m_initialEquipmentCount, estabItems)
                             : CPodFloat();
    m_initialMorale = unit.GetInitialMorale();
    if (context.playerSide != nullptr && m_side == context.playerSide)
        m_isPlayerSide = true;
    if (m_status == kOnMap && context.game && m_isPlayerSide)
        BuildPlanGroup(unit, context);
    if (!context.game)
        return;

    // 10. Lead times, superior, base and entry point. The lead times tell
    // the player how long orders take: worked out for the player's own units
    // only, and without their random factor (a display never draws). Only
    // the pane shows them: a copy that is not complete leaves them.
    if (complete) {
        const FPDuration delay = m_isPlayerSide ? unit.EstimateOrdersDelay(true, false) : FPDuration();
        m_ordersLeadTime = m_isPlayerSide ? unit.EstimatePlanningTime(true) + delay : FPDuration();
        // The op plan's group is the record's copy: working its values out
        // never touches the model's own.
        m_taskLeadTime = m_isPlayerSide && m_ordersLeadTime > FPDuration()
                             ? unit.EstimateTaskTime(m_opPlanGroup.get(), CPodFloat(1), true) + delay
                             : FPDuration();
    }
    const ScenRealForce* superior = unit.GetSuperior();
    const Link superiorLink = Link::Of(superior);
    if (!(superiorLink == m_superiorAnim))
        superiorChanged = true;
    m_superiorAnim = superiorLink;
    m_isBase = unit.IsBase();
    m_atEntryPoint = false;
    m_entryPoint = nullptr;
    m_entryPointLocation = FPPoint<int32_t>();
    if (m_isBase && m_side != nullptr)
        for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : m_side->GetEntryPoints())
            if (const ScenSupplyEntryPoint* point = entry.Get(); point != nullptr && point->HasBase(&unit)) {
                m_atEntryPoint = true;
                m_entryPoint = point;
                m_entryPointLocation = point->GetLocation();
                break;
            }
    m_drawingUnits.clear();
    for (const CPodIDPtr<ScenRealForce>& entry : std::as_const(unit).GetDepot().GetDrawingUnits())
        if (!entry.IsNull())
            m_drawingUnits.push_back(entry.GetObjectID());

    // 11 and 12.
    CopySupply(unit);
    CopyDepotSummary(unit);
}

void GameAnimForceData::CopySupply(ScenRealForce& unit)
{
    const ScenRealForce* base = unit.GetBase();
    m_baseAnim = Link::Of(base);
    bool routeStep = true;
    if (base == nullptr) {
        m_supplyRequestState = 3;
    } else if (!unit.HasPendingResupplyRequest() && !base->GetDepot().HasRequestFrom(&unit)) {
        m_supplyRequestState = 0;
        m_supplyRoute.clear();
        routeStep = false;
    } else {
        const int32_t status = base->GetDepot().GetRequestStateOf(&unit);
        switch (status) {
        case 0:
        case 11:
            m_supplyRequestState = 1;
            break;
        case 1:
            m_supplyRequestState = 2;
            break;
        case 2:
        case 3:
        case 7:
        case 8:
        case 9:
        case 12:
            m_supplyRequestState = 3;
            break;
        default:
            // 4, 5, 6, 10 and anything unknown: nothing outstanding.
            m_supplyRequestState = 0;
            break;
        }
    }
    if (routeStep && unit.IsRouteChanged()) {
        m_supplyRoute.assign(unit.GetRoute().GetPoints().begin(), unit.GetRoute().GetPoints().end());
        // The one write a snapshot makes to the model: the mark it has read.
        unit.SetRouteChanged(false);
    }
    m_supplyState = unit.GetSupplyState();
}

void GameAnimForceData::CopyDepotSummary(ScenRealForce& unit)
{
    const ScenDepot& depot = std::as_const(unit).GetDepot();
    if (m_estab == nullptr || m_estab->GetRole() != kEstabRoleBase || depot.GetBase() == nullptr)
        return;
    std::array<int32_t, kDepotSummarySize>& s = m_depotSummary;
    const ScenDump& dump = depot.GetStock();
    s[0] = dump.GetAmmo();
    s[1] = dump.GetBasics();
    s[2] = dump.GetFuel();
    s[3] = dump.GetTotalStock();
    const int32_t standard = depot.GetStandardStockLevel().ToInt();
    s[4] = standard;
    s[5] = standard;
    s[6] = standard;
    s[7] = 3 * standard;
    ScenDepot::VehicleList transport;
    depot.ListAvailableTransport(transport);
    s[8] = ScenDepot::SumPayloadCapacity(transport);
    s[9] = s[8] + ScenDepot::SumBulkFuelCapacity(transport);
    s[10] = depot.GetAvailablePayloadCapacity();
    s[11] = s[10] + depot.GetAvailableBulkFuelCapacity();
    s[12] = unit.GetSupplyLiftCapacity(0);
    s[13] = depot.CountUnprocessedRequests();
    s[14] = depot.CountSuspendedRequests();
    s[15] = depot.CountDespatchedRequests();
    s[16] = depot.CountAbortedRequests();
    s[17] = depot.CountArrivedRequests();
    s[18] = depot.CountReturnedRequests();
    s[19] = depot.CountRoutineRequests();
    s[20] = depot.CountEmergencyRequests();
    s[21] = depot.GetSupplyRuns().GetSize();
    int32_t vehicles = 0;
    for (const ScenDepot::VehicleEntry& entry : transport)
        vehicles += entry.count;
    s[22] = vehicles;
    int32_t columns = 0;
    for (const auto& run : depot.GetSupplyRuns())
        if (const ScenSupplyTransportEvent* event = run.Get())
            columns += event->GetLoad().GetTotalStock();
    s[23] = columns;
    s[24] = depot.GetDrawingUnitCount();
    s[25] = depot.CountDrawingSubBases();
}

void GameAnimForceData::CopyCommon(ScenBaseForce& model, bool storesKept, bool complete)
{
    auto* real = model.IsRealForce() ? static_cast<ScenRealForce*>(&model) : nullptr;
    const int32_t routStatus = model.GetRoutStatus();
    const int32_t divisor = routStatus == kRouting || routStatus == kRoutRecovery ? 2 : 1;
    if (m_status == kDestroyed || real == nullptr) {
        // A picture's combat power is not the side's to know.
        m_combatPowerClass = 0;
    } else if (ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
        const int32_t band = scenario->GetCombatPowerBand(real->GetCombatPower().ToInt());
        m_combatPowerClass = static_cast<uint8_t>(band / divisor);
    }
    m_reactionStatus = real != nullptr ? real->GetReactionStatus() : 0;
    m_status = model.GetStatus();
    m_strength = model.GetPersonnelRatio();
    m_personnel = model.GetPersonnel();
    m_cohesion = model.GetCohesion();
    m_fatigue = model.GetFatigue();
    m_morale = model.GetMorale();
    m_routStatus = routStatus;
    m_facing = model.GetFacing();
    m_frontage = model.GetFrontage();
    m_depth = model.GetDepth();
    m_deployment = model.GetDeployment();
    m_formation = model.GetFormation();
    m_missionTaskType = model.GetMissionTaskType();
    CopyCurrentAction(model);
    m_ammoLevel = model.GetAmmoLevel();
    m_fuelLevel = m_estab != nullptr ? model.GetFuelLevelIfUsed() : CPodFloat(-1);
    m_basicsLevel = model.GetBasicsLevel();
    // The mean of the three levels, fuel only where the establishment uses it.
    if (m_estab == nullptr) {
        m_supplyLevel = CPodFloat();
        m_equipmentRatio = CPodFloat();
    } else {
        const bool fuel = m_estab->GetFuelVehicleCount() > 0;
        const CPodFloat sum = m_ammoLevel + m_basicsLevel + (fuel ? model.GetFuelLevel() : CPodFloat());
        m_supplyLevel = sum / CPodFloat(fuel ? 3 : 2);
        const int32_t estabItems = m_estab->GetArmouredVehicleCount() + m_estab->GetOtherVehicleCount() +
                                   m_estab->GetHeavyWeaponCount() + m_estab->GetWeaponCount();
        const int32_t held = model.GetAFVCount() + model.GetOtherVehicleCount() + model.GetHeavyWeaponCount() +
                             model.GetInfantryWeaponCount();
        m_equipmentRatio = estabItems > 0 ? CPodFloat::FromRatio(held, estabItems) : CPodFloat();
    }
    m_afvCount = model.GetAFVCount();
    m_heavyWeaponCount = model.GetHeavyWeaponCount();
    if (complete)
        CopyPaneFigures(model, divisor);
    m_otherVehicleCount = model.GetOtherVehicleCount();
    m_fuelVehicleCount = real != nullptr ? real->GetFuelVehicleCount() : 0;
    m_bridgeCount = real != nullptr ? real->GetBridgeCount() : 0;
    m_hasMoveValue = model.GetMoveRate() > CPodFloat();
    if (real != nullptr) {
        const int32_t moveType = real->GetMoveType();
        const bool isStatic = real->IsStatic();
        // The ground under the unit is read again only when it moved.
        if (moveType != m_moveType || m_location != m_terrainLocation || isStatic != m_terrainStatic) {
            m_moveType = moveType;
            m_terrainLocation = m_location;
            m_terrainStatic = isStatic;
            m_terrainMoveValue = 0;
            if (!isStatic)
                if (const CPtr<const MapMovementTable> table = ScenScenario::GetMovementTable(m_moveType, 0);
                    table.Get())
                    m_terrainMoveValue = table->GetValueAt(m_location);
        }
    }
    // An own unit's stores read since the last whole copy are as they were;
    // a picture's follow its estimate, and are read each time.
    if (!(storesKept && m_storesRead && real != nullptr)) {
        m_equipment.clear();
        model.ForEachEquipment([this](EstabEquipment* item, int32_t count) { AddEquipment({item, count}); });
        m_ammunition.clear();
        model.ForEachAmmo([this](EstabAmmo* ammo, int32_t count) { AddAmmunition({ammo, count}); });
        m_ammoQuantity = CPodFloat(model.GetAmmoTotal());
        m_storesRead = real != nullptr;
    }
    m_basicsQuantity = model.GetBasicsQuantity();
    m_fuelQuantity = model.GetFuelQuantity();
    DeriveActivityAndPosture(model);
}

void GameAnimForceData::CopyPaneFigures(ScenBaseForce& model, int32_t divisor)
{
    auto* real = model.IsRealForce() ? static_cast<ScenRealForce*>(&model) : nullptr;
    const auto halved16 = [divisor](int32_t value) { return static_cast<int16_t>(value / divisor); };
    m_meanArmour = halved16(model.GetAFVArmour());
    m_antiPersonnelValue = halved16(model.GetAPerFirepower(1, 100));
    m_antiArmourValue = halved16(model.GetAArmFirepower(1, 100));
    int32_t indirect = 0;
    if (real != nullptr)
        indirect = real->GetBombardMaxRange(1);
    else if (m_estab != nullptr)
        indirect = m_estab->GetBombardMaxRange(1);
    m_indirectRange = halved16(std::min<int32_t>(indirect, 32767));
    m_scaledRating = model.GetScaledEstabRating() / divisor;
    m_scaledRating4 = model.GetScaledBridgingCount() / divisor;
    m_scaledRating3 = (model.GetScaledEstabCount() / CPodFloat(divisor)).ToInt();
    if (real != nullptr) {
        m_canMoveMounted = real->CanMoveMounted();
        m_roleText = "";
        if (const ScenTask* task = real->GetTask())
            if (const ScenFormationSubGroup* subGroup = task->GetFormationSubGroup())
                m_roleText = ScenForceFormation::GetRoleName(subGroup->GetRole());
        if (m_roleText == nullptr)
            m_roleText = "";
    }
}

void GameAnimForceData::CopyCurrentAction(const ScenBaseForce& model)
{
    if (model.IsRealForce()) {
        const ScenEvent* event = static_cast<const ScenRealForce&>(model).GetCurrentEvent();
        m_currentActionType = event != nullptr ? GetActionTypeOfEvent(event->GetEventType()) : kBlankTask;
    } else {
        m_currentActionType = model.GetLastActivityTaskType();
    }
}

void GameAnimForceData::DeriveActivityAndPosture(const ScenBaseForce& model)
{
    const auto* real = model.IsRealForce() ? static_cast<const ScenRealForce*>(&model) : nullptr;
    const int32_t taskType = model.GetTaskType();
    static constexpr int32_t kByRout[] = {0, 4, 2, 0, 3, 1};
    static constexpr int32_t kByReaction[] = {0, 5, 6, 7, 8, 21};
    int32_t activity = 15;
    if (m_routStatus >= 1 && m_routStatus <= 5) {
        activity = kByRout[m_routStatus];
    } else if (m_routStatus == 0 && m_reactionStatus >= 1 && m_reactionStatus <= 5) {
        activity = kByReaction[m_reactionStatus];
    } else {
        switch (taskType) {
        case 0:
            activity = 9;
            break;
        case 7:
            activity = 10;
            break;
        case 9:
            activity = 11;
            break;
        case 10:
            activity = 12;
            break;
        case 11:
            activity = 13;
            break;
        case kForceDataHoldTask:
            activity = real != nullptr && real->IsStatic() ? 19 : 14;
            break;
        case 13: {
            // A reserve by its task's plan role, or its mission's boss task's.
            bool reserve = false;
            if (const ScenTask* task = real != nullptr ? real->GetTask() : nullptr) {
                reserve = task->GetPlanTaskType() == kForceDataReserveRole;
                if (const ScenMissionPlan* mission = task->GetMissionPlan())
                    if (const ScenTask* boss = mission->GetBossTask())
                        reserve = reserve || boss->GetPlanTaskType() == kForceDataReserveRole;
            }
            activity = reserve ? 18 : 15;
            break;
        }
        case 17:
            activity = 16;
            break;
        case 19:
            activity = 17;
            break;
        case 22:
            activity = 20;
            break;
        default:
            activity = 15;
            break;
        }
    }
    m_activity = activity;
    switch (m_currentActionType) {
    case 0:
        m_posture = 2;
        break;
    case 9:
        m_posture = 1;
        break;
    case 11:
        m_posture = 0;
        break;
    default:
        m_posture = m_deployment >= 0 && m_deployment <= 5 ? 3 + m_deployment : 3;
        break;
    }
}

void GameAnimForceData::CopyUnitDetails(const ScenRealForce& unit)
{
    m_training = unit.GetTraining();
    m_fitness = unit.GetFitness();
    m_aggro = unit.GetAggression();
    m_stubbornness = unit.GetStubbornness();
    m_staffQuality = unit.GetStaffQuality(nullptr);
    m_effectiveStaffQuality = unit.GetEffectiveStaffQuality();
    m_unitHistory = unit.GetHistory();
    if (m_unitHistory.empty())
        m_unitHistory = "No unit history available.";
    const ScenCommander* commander = unit.GetCommander();
    m_commanderName = commander != nullptr ? commander->GetName() : std::string();
    m_commanderRank = commander != nullptr && unit.GetEstab() != nullptr ? commander->GetRankName() : std::string();
    m_commanderBio = commander != nullptr ? commander->GetBio() : std::string();
    if (m_commanderBio.empty())
        m_commanderBio = "No Commander Bio available.";
    if (commander != nullptr)
        m_commanderRatings = {commander->GetLeadership(), commander->GetAggression(), commander->GetDetermination(),
                              commander->GetEfficiency(), commander->GetJudgement()};
    else
        m_commanderRatings = {};
}

void GameAnimForceData::RefreshThreats(ScenRealForce& unit)
{
    m_visibleThreats.clear();
    for (const ScenUnitThreat& threat : unit.GetVisibleThreats().GetThreats()) {
        const ScenIntelEnemyForce* picture = threat.GetEnemy();
        if (picture == nullptr || picture->GetInfoAgeDisplayBand() != 0 || threat.GetValue() <= CPodFloat())
            continue;
        const CPodFloat intensity = std::min(CPodFloat(1), threat.GetValue() * CPodFloat(1.3));
        m_visibleThreats.push_back({Link::Of(picture), intensity});
    }
}

void GameAnimForceData::RefreshRingRanges(ScenRealForce& unit, const Context& context)
{
    RingRanges rings;
    rings.valid = true;
    const EstabForce* estab = unit.GetEstab();
    rings.canBombard = unit.CanBombard();
    // In a game the player's own units show what they hold now; any other
    // unit what its establishment holds. No establishment: nothing to show.
    if (estab != nullptr) {
        if (context.game && context.playerSide != nullptr && unit.GetSide() == context.playerSide) {
            rings.footprintRadius = unit.GetRadius();
            ScenForceGroup alone;
            alone.SetRootForce(&unit);
            const ScenForceGroupValues& values = *alone.GetValues(true);
            rings.ranges = {values.GetAntiArmourFalloffRange(CPodFloat(1)), values.GetAntiArmourRange(CPodFloat(1)),
                            values.GetAntiArmourMaxRange(1),               values.GetAntiPersonnelFalloffRange(CPodFloat(1)),
                            values.GetAntiPersonnelRange(CPodFloat(1)),    values.GetAntiPersonnelMaxRange(1),
                            values.bombardMinRangeMax,                     values.bombardMaxRangeMax};
        } else {
            rings.footprintRadius = (unit.GetFrontage() + unit.GetDepth()) / 4;
            // Close: where the fire stays above two thirds; effective: above a third.
            rings.ranges = {estab->GetAArmEffectiveRange(CPodFloat()), estab->GetAArmUsefulRange(CPodFloat()),
                            estab->GetAArmMaxRange(1),                 estab->GetAPerEffectiveRange(CPodFloat()),
                            estab->GetAPerUsefulRange(CPodFloat()),    estab->GetAPerMaxRange(1),
                            estab->GetBombardMinRange(1),           estab->GetBombardMaxRange(1)};
        }
    }
    m_ringRanges = rings;
}
