/*
 * Registers the class with the pod system, saves and loads a condition, and gives the editor and
 * the scoring code their field access. One Serialize routine serves both directions, so its order
 * of calls is the file layout, and version gates keep older files readable. The setters store the
 * value and mark the object modified. Exit quotas and exited amounts are addressed by a measure
 * from 1 to 3; another number reads as 0 and is ignored on writing.
 */
#include "scenario/ScenVictoryCondition.h"

#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "tasks/ScenTask.h"

namespace
{
const CPodClassImp<ScenVictoryCondition, CPodFactoryImp<ScenVictoryCondition>>
    s_scenVictoryConditionClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

// The editor leaves its own text, or a single character, in an empty description.
bool ScenVictoryIsPlaceholderText(const std::string& text)
{
    return text.size() == 1 || text == ScenVictoryCondition::kDefaultDescription;
}
} // namespace

ScenVictoryCondition::~ScenVictoryCondition() = default;

const CPodClass& ScenVictoryCondition::GetClass() const
{
    return s_scenVictoryConditionClass;
}

// The same calls read and write, so moving one breaks existing files. A new field needs its own
// version gate; a field that an old file lacks keeps the value it had, which is the header's
// default in a new object.
void ScenVictoryCondition::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    const std::int32_t version = archive.GetVersion();
    m_side.Serialize(archive);
    m_objective.Serialize(archive);
    archive.SerializeInt32(m_occupationPoints);
    archive.SerializeInt32(m_timePoints);
    // Older files held time points per minute of the window.
    if (archive.IsLoading() && version < ScenVersions::kScenVersionVictoryExitQuotas && m_timePoints != 0) {
        // Turns the old rate into a total for the window: 2 points per minute over 60 minutes
        // become 120. Without an objective the window counts as 0, and so do the points.
        const ScenTask* objective = m_objective.Get();
        const std::int32_t window = objective != nullptr ? GetWindowLength(*objective) : 0;
        m_timePoints = (CPodFloat(m_timePoints) * CPodFloat(window)).ToInt();
    }
    if (version >= ScenVersions::kScenVersionVictoryExitQuotas) {
        archive.SerializeInt32(m_exitQuota1);
        archive.SerializeInt32(m_exitQuota2);
        archive.SerializeInt32(m_exitQuota3);
        archive.SerializeInt32(m_exitedUnits);
        archive.SerializeInt32(m_exited1);
        archive.SerializeInt32(m_exited2);
        archive.SerializeInt32(m_exited3);
        archive.SerializeFloat(m_exitOccupationScore);
        archive.SerializeFloat(m_exitTimeScore);
    }
    if (version >= ScenVersions::kScenVersionVictoryConditional)
        archive.SerializeByte(m_conditional);
    if (version >= ScenVersions::kScenVersionVictoryConditionGroup)
        archive.SerializeInt32(m_conditionGroup);
    // From here to the description nothing is gated: these fields are read from files of every
    // version, between the gated ones.
    archive.SerializeByte(m_held);
    archive.SerializeByte(m_occupationAwarded);
    m_timeHeld.Serialize(archive);
    archive.SerializeString(m_description);
    if (archive.IsLoading() && ScenVictoryIsPlaceholderText(m_description))
        m_description.clear();
    if (version >= ScenVersions::kScenVersionVictoryEndsBattle)
        archive.SerializeByte(m_endsBattle);
    if (version >= ScenVersions::kScenVersionVictoryChangeTime)
        m_changeTime.Serialize(archive);
}

void ScenVictoryCondition::Delete()
{
    // Holds a reference until the function returns, so the object outlives DeleteObject even if
    // the database held the last other one.
    const CPtr<ScenVictoryCondition> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenVictoryCondition::SetSide(ScenSide* side)
{
    m_side = side;
    MarkModified();
}

void ScenVictoryCondition::SetOccupationPoints(std::int32_t points)
{
    m_occupationPoints = points;
    MarkModified();
}

void ScenVictoryCondition::SetTimePoints(std::int32_t points)
{
    // A total for holding the whole window, not a rate per minute; GetTimePointsScored pays out
    // the share held.
    m_timePoints = points;
    MarkModified();
}

std::int32_t ScenVictoryCondition::GetExitQuota(int measure) const
{
    switch (measure) {
    case 1:
        return m_exitQuota1;
    case 2:
        return m_exitQuota2;
    case 3:
        return m_exitQuota3;
    default:
        return 0;
    }
}

void ScenVictoryCondition::SetExitQuota(int measure, std::int32_t quota)
{
    switch (measure) {
    case 1:
        m_exitQuota1 = quota;
        break;
    case 2:
        m_exitQuota2 = quota;
        break;
    case 3:
        m_exitQuota3 = quota;
        break;
    default:
        // An unknown measure changes nothing, so the object is not marked modified.
        return;
    }
    MarkModified();
}

std::int32_t ScenVictoryCondition::GetExited(int measure) const
{
    switch (measure) {
    case 1:
        return m_exited1;
    case 2:
        return m_exited2;
    case 3:
        return m_exited3;
    default:
        return 0;
    }
}

void ScenVictoryCondition::SetConditional(bool conditional)
{
    m_conditional = conditional;
    MarkModified();
}

void ScenVictoryCondition::SetConditionGroup(std::int32_t group)
{
    m_conditionGroup = group;
    MarkModified();
}

void ScenVictoryCondition::SetDescription(const std::string& description)
{
    m_description = description;
    MarkModified();
}

void ScenVictoryCondition::SetEndsBattle(bool endsBattle)
{
    m_endsBattle = endsBattle;
    MarkModified();
}

void ScenVictoryCondition::SetChangeTime(FPDateTime time)
{
    m_changeTime = time;
    MarkModified();
}

void ScenVictoryCondition::SetObjective(ScenTask* objective)
{
    m_objective = objective;
    MarkModified();
}

void ScenVictoryCondition::SetExited(int measure, std::int32_t amount)
{
    // Overwrites the amount only. The count of exited units and both scores stay as they are until
    // ExitUnit next works on them.
    switch (measure) {
    case 1:
        m_exited1 = amount;
        break;
    case 2:
        m_exited2 = amount;
        break;
    case 3:
        m_exited3 = amount;
        break;
    default:
        return;
    }
    MarkModified();
}

void ScenVictoryCondition::SetExitOccupationScore(CPodFloat score)
{
    m_exitOccupationScore = score;
    MarkModified();
}
