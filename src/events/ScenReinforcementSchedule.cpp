/*
 * Keeps an ordered list of references to reinforcements and a list of supply entry points, loads
 * and stores both, and answers questions about the arrivals. A reference can stop resolving, so
 * the scans test the pointer before reading through it. The questions about arrivals share one
 * filter that leaves out reinforcements that never arrive, while storing and deleting ignore that
 * filter. Loading older data rebuilds the entry points from the reinforcements, so the
 * reinforcement list has to be complete before the entry points are handled.
 */
#include "events/ScenReinforcementSchedule.h"

#include "events/ScenReinforcement.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodElementSerializer.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "supply/ScenSupplyEntryPoint.h"

#include <algorithm>

namespace
{
// Registers the class and its factory through the constructor's side effect while the program's
// statics are initialised; the object also serves as the answer of GetClass.
const CPodClassImp<ScenReinforcementSchedule, CPodFactoryImp<ScenReinforcementSchedule>>
    s_scenReinforcementScheduleClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// Takes a reference, so callers test the pointer first and rely on the short circuit of && or ||
// to keep a null away from here.
bool ScenScheduleComesIntoPlay(const ScenReinforcement& reinforcement)
{
    return reinforcement.GetKind() != kScenReinforcementNeverArrives;
}
} // namespace

ScenReinforcementSchedule::~ScenReinforcementSchedule() = default;

const CPodClass& ScenReinforcementSchedule::GetClass() const
{
    return s_scenReinforcementScheduleClass;
}

// The order of the calls is the file format: moving one would misread everything stored after it.
void ScenReinforcementSchedule::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeString(m_name);
    // The two numberings meet only on loading: a stored byte 2 becomes variant 2 from a newer file
    // and variant 3 from an older one. An older file therefore never yields variant 0, as its
    // lowest byte becomes 1. Storing writes the member unshifted.
    if (archive.IsLoading()) {
        std::uint8_t variant = 0;
        archive.SerializeByte(variant);
        // Older files counted the variants from one lower.
        m_variant = version >= ScenVersions::kScenVersionScheduleVariant ? variant : variant + 1;
    } else {
        archive.SerializeIntAsByte(m_variant);
    }
    // Only the references that resolve are stored, and only those are kept.
    if (archive.IsStoring()) {
        // The count goes out ahead of the elements, so the resolving references are gathered
        // first. With five entries of which two no longer resolve, the count is 3 and three
        // references follow; the member list itself stays at five.
        std::vector<CPodIDPtr<ScenReinforcement>> stored;
        for (const CPodIDPtr<ScenReinforcement>& entry : m_reinforcements)
            if (entry.Get() != nullptr)
                stored.push_back(entry);
        SerializeElementCount<CPodIDPtr<ScenReinforcement>>(archive, stored.size());
        for (CPodIDPtr<ScenReinforcement>& entry : stored)
            archive.SerializeStorable(entry);
    } else {
        // Loading replaces the list, so an object that already held reinforcements doesn't end up
        // with both sets.
        m_reinforcements.clear();
        const std::int32_t count = SerializeElementCount<CPodIDPtr<ScenReinforcement>>(archive, 0);
        // The failure test runs before every element, so a damaged archive ends the loop early;
        // entries read until then stay in the list.
        for (std::int32_t i = 0; i < count && !archive.HasFailed(); ++i) {
            CPodIDPtr<ScenReinforcement> entry;
            archive.SerializeStorable(entry);
            // The reference has been read from the archive even when it is dropped here, which
            // keeps the stream in step. The test is made once, during loading, so the
            // reinforcement has to be resolvable by now or it is lost from the schedule.
            if (entry.Get() != nullptr)
                m_reinforcements.push_back(entry);
        }
    }
    // Storing takes this branch whatever the version, and the return keeps it away from the
    // clearing and rebuilding below.
    if (archive.IsStoring() || version >= ScenVersions::kScenVersionScheduleEntryPoints) {
        m_entryPoints.Serialize(archive);
        return;
    }
    // Files from before schedules kept entry points: the schedule uses every
    // entry point of the side its first reinforcement's force plays for, and
    // none when there is no such force.
    m_entryPoints.clear();
    // The front of the filtered list decides: if the file's first reference did not resolve, the
    // second one's force picks the side.
    const ScenReinforcement* first = m_reinforcements.empty() ? nullptr : m_reinforcements.front().Get();
    const ScenRealForce* force = first != nullptr ? first->GetForce() : nullptr;
    ScenSide* side = force != nullptr ? force->GetSide() : nullptr;
    // Going through AddEntryPoint also marks the schedule as modified when an entry point is added
    // during this rebuild.
    if (side != nullptr)
        for (const CPodIDPtr<ScenSupplyEntryPoint>& entry : side->GetEntryPoints())
            AddEntryPoint(entry.Get());
}

void ScenReinforcementSchedule::Delete()
{
    // Holds a reference until the function returns, because members are still used after the
    // reinforcements' Delete calls and the database may let go of the object at the end.
    const CPtr<ScenReinforcementSchedule> keepAlive(this);
    // A reinforcement's own Delete may reach back here: work on a copy.
    const std::vector<CPodIDPtr<ScenReinforcement>> reinforcements(m_reinforcements.begin(), m_reinforcements.end());
    // The reference is resolved on its own turn, so a reinforcement that went away with an earlier
    // one is skipped.
    for (const CPodIDPtr<ScenReinforcement>& entry : reinforcements)
        if (ScenReinforcement* reinforcement = entry.Get())
            reinforcement->Delete();
    m_reinforcements.clear();
    // Leaving the database comes last. A schedule that is in no database still loses its
    // reinforcements and is otherwise left as it is.
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenReinforcementSchedule::SetName(const std::string& name)
{
    m_name = name;
    MarkModified();
}

void ScenReinforcementSchedule::SetVariant(std::int32_t variant)
{
    m_variant = variant;
    MarkModified();
}

// Appends without a check for duplicates; the position matters, since DeleteFirstReinforcementOf
// takes the earliest match and the report lists names in this order.
void ScenReinforcementSchedule::AddReinforcement(ScenReinforcement* reinforcement)
{
    m_reinforcements.emplace_back(reinforcement);
    MarkModified();
}

void ScenReinforcementSchedule::AddEntryPoint(ScenSupplyEntryPoint* entryPoint)
{
    m_entryPoints.emplace_back(entryPoint);
    MarkModified();
}

// Compares resolved pointers, so a null argument removes the references that no longer resolve.
// The schedule is marked modified even when nothing matched.
void ScenReinforcementSchedule::RemoveEntryPoint(const ScenSupplyEntryPoint* entryPoint)
{
    std::erase_if(m_entryPoints,
                  [entryPoint](const CPodIDPtr<ScenSupplyEntryPoint>& entry) { return entry.Get() == entryPoint; });
    MarkModified();
}

// As in RemoveEntryPoint, a null argument matches a reference that no longer resolves.
bool ScenReinforcementSchedule::HoldsEntryPoint(const ScenSupplyEntryPoint* entryPoint) const
{
    return std::any_of(m_entryPoints.begin(), m_entryPoints.end(),
                       [entryPoint](const CPodIDPtr<ScenSupplyEntryPoint>& entry) { return entry.Get() == entryPoint; });
}

// A null force matches a reinforcement that comes into play but has no force set.
bool ScenReinforcementSchedule::ContainsForce(const ScenRealForce* force) const
{
    return std::any_of(m_reinforcements.begin(), m_reinforcements.end(),
                       [force](const CPodIDPtr<ScenReinforcement>& entry) {
                           const ScenReinforcement* reinforcement = entry.Get();
                           return reinforcement != nullptr && ScenScheduleComesIntoPlay(*reinforcement) &&
                                  reinforcement->GetForce() == force;
                       });
}

bool ScenReinforcementSchedule::HasArrivalAtStart() const
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (scenario == nullptr)
        return false;
    const FPDateTime start = scenario->GetStartTime();
    // Both ends of the window must equal the start: for a start at 06:00, a window of 06:00 to
    // 06:00 counts, while 06:00 to 08:00 does not.
    return std::any_of(m_reinforcements.begin(), m_reinforcements.end(),
                       [start](const CPodIDPtr<ScenReinforcement>& entry) {
                           const ScenReinforcement* reinforcement = entry.Get();
                           return reinforcement != nullptr && ScenScheduleComesIntoPlay(*reinforcement) &&
                                  reinforcement->GetEarliestArrival() == start &&
                                  reinforcement->GetLatestArrival() == start;
                       });
}

void ScenReinforcementSchedule::ReportUnitsWithoutLocation(const std::string& sideName,
                                                           std::vector<std::string>& report) const
{
    std::string names;
    // Kept apart from names because a reinforcement without a force adds an empty name: names can
    // still be empty although a line is due, and the separator must still follow.
    bool any = false;
    for (const CPodIDPtr<ScenReinforcement>& entry : m_reinforcements) {
        const ScenReinforcement* reinforcement = entry.Get();
        if (reinforcement == nullptr || !ScenScheduleComesIntoPlay(*reinforcement) ||
            reinforcement->GetArrivalLocation() != FPNullPoint)
            continue;
        if (any)
            names += ", ";
        any = true;
        const ScenRealForce* force = reinforcement->GetForce();
        names += force != nullptr ? force->GetName() : std::string();
    }
    if (any)
        report.push_back(sideName + ": In reinforcement schedule '" + m_name +
                         "', the following unit(s) have no arrival location: " + names);
}

// Doesn't apply the filter for arrivals that come into play, so an arrival that never happens can
// be the one deleted.
bool ScenReinforcementSchedule::DeleteFirstReinforcementOf(const ScenRealForce* force)
{
    for (auto entry = m_reinforcements.begin(); entry != m_reinforcements.end(); ++entry) {
        ScenReinforcement* reinforcement = entry->Get();
        if (reinforcement == nullptr || reinforcement->GetForce() != force)
            continue;
        // The entry leaves the list before the reinforcement's Delete runs, so a call back into
        // this schedule no longer finds it. Erasing invalidates the iterator, which is why the
        // pointer was taken beforehand and the loop ends here.
        m_reinforcements.erase(entry);
        MarkModified();
        reinforcement->Delete();
        return true;
    }
    return false;
}
