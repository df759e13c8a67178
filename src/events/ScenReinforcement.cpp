/*
 * Holds the schedule entry for one arriving force and, on activation, turns it into a timed event.
 * The setters only store values and mark the record modified; Activate reads them, creates a
 * ScenReinforcementEvent, has it set itself up from this record and posts it to the scenario. The
 * record and its event refer to each other, and the event calls ClearEvent when it has run or
 * finds that it cannot. Values must be in place before Activate, since the arrival minute is drawn
 * there.
 */
#include "events/ScenReinforcement.h"

#include "events/ScenReinforcementEvent.h"
#include "forcegroups/SeedVectorOfUnitsFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <vector>

namespace
{
const CPodClassImp<ScenReinforcement, CPodFactoryImp<ScenReinforcement>> s_scenReinforcementClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenReinforcement::ScenReinforcement()
{
    // These are only starting values: loading or SetArrivalWindow replaces both ends.
    if (const ScenScenario* scenario = ScenScenario::GetCurrentScenario()) {
        m_earliestArrival = scenario->GetStartTime();
        m_latestArrival = scenario->GetEndTime();
    }
}

ScenReinforcement::~ScenReinforcement() = default;

const CPodClass& ScenReinforcement::GetClass() const
{
    return s_scenReinforcementClass;
}

void ScenReinforcement::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    archive.SerializeStorable(m_force);
    archive.SerializeStorable(m_arrivalLocation);
    if (archive.IsLoading()) {
        std::uint8_t kind = 0;
        // A byte of 4 from an older file becomes 5, the kind that never arrives. Storing writes
        // the present numbering, so the shift belongs to loading alone.
        archive.SerializeByte(kind);
        // Older files counted the kinds from one lower.
        m_kind = version >= ScenVersions::kScenVersionReinforcementKind ? kind : kind + 1;
    } else {
        archive.SerializeIntAsByte(m_kind);
    }
    archive.SerializeStorable(m_earliestArrival);
    archive.SerializeStorable(m_latestArrival);
    archive.SerializeStorable(m_event);
    // When an older file lacks the bounds, both members keep the values they had before loading.
    if (archive.IsStoring() || version >= ScenVersions::kScenVersionReinforcementStrength) {
        archive.SerializeFloat(m_minimumStrength);
        archive.SerializeFloat(m_maximumStrength);
    }
}

void ScenReinforcement::Delete()
{
    // Holds the record until the method returns, so that its removal from the database cannot
    // destroy it halfway through.
    const CPtr<ScenReinforcement> keepAlive(this);
    m_force.SetNull();
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenReinforcement::SetKind(std::int32_t kind)
{
    m_kind = kind;
    MarkModified();
}

ScenRealForce* ScenReinforcement::GetForce() const
{
    return m_force.Get();
}

void ScenReinforcement::SetForce(ScenRealForce* force)
{
    m_force = force;
    MarkModified();
}

void ScenReinforcement::SetArrivalLocation(const FPPoint<std::int32_t>& location)
{
    m_arrivalLocation = location;
    MarkModified();
}

void ScenReinforcement::SetArrivalWindow(FPDateTime earliest, FPDateTime latest)
{
    // The order of the two ends is not checked; the event's Setup reduces a reversed window to its
    // earliest minute.
    m_earliestArrival = earliest;
    m_latestArrival = latest;
    MarkModified();
}

void ScenReinforcement::SetStrengthBounds(CPodFloat minimum, CPodFloat maximum)
{
    m_minimumStrength = minimum;
    m_maximumStrength = maximum;
    MarkModified();
}

ScenReinforcementEvent* ScenReinforcement::GetEvent() const
{
    return m_event.Get();
}

void ScenReinforcement::ClearEvent()
{
    m_event.SetNull();
    MarkModified();
}

// Each call creates and posts a new event without looking at m_event, so it is to be called once
// for a record.
void ScenReinforcement::Activate()
{
    ScenRealForce* force = GetForce();
    if (m_kind == kScenReinforcementNeverArrives) {
        // The force and whatever waits below it go out of play for good.
        ScenForceGroup outOfPlay;
        outOfPlay.SetRootForceWithStatus(kScenForceDestroyed, force);
        return;
    }
    if (force != nullptr)
        force->RecomputeEquipment();
    CPodDatabase* database = GetDatabase();
    ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (database == nullptr || scenario == nullptr)
        return;
    auto* event =
        dynamic_cast<ScenReinforcementEvent*>(CPodClassRegistry::Get()->Create(ScenReinforcementEvent::GetStaticClassID()));
    if (event == nullptr)
        return;
    // The event must be in the database before Setup, which uses the event's own database to
    // create the arriving group. If the database did not take it, nothing else owns it and it is
    // deleted here.
    database->AddObject(event);
    if (event->GetDatabase() != database) {
        delete event;
        return;
    }
    event->Setup(this);
    // Posted only after Setup has given the event its time.
    scenario->PostEvent(event);
    m_event = event;
    MarkModified();
    // Waiting units stand at their arrival point.
    if (const ScenForceGroup* group = event->GetForceGroup()) {
        std::vector<ScenRealForce*> units;
        SeedVectorOfUnits(*group, units);
        for (ScenRealForce* unit : units)
            unit->SetLocation(m_arrivalLocation);
    }
}
