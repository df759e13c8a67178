#include "events/ScenReinforcementSchedule.h"

#include "events/ScenReinforcement.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"

#include <algorithm>

namespace
{
const CPodClassImp<ScenReinforcementSchedule, CPodFactoryImp<ScenReinforcementSchedule>>
    s_scenReinforcementScheduleClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenReinforcementSchedule::~ScenReinforcementSchedule() = default;

const CPodClass& ScenReinforcementSchedule::GetClass() const
{
    return s_scenReinforcementScheduleClass;
}

void ScenReinforcementSchedule::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

void ScenReinforcementSchedule::AddReinforcement(ScenReinforcement* reinforcement)
{
    m_reinforcements.emplace_back(reinforcement);
    MarkModified();
}

bool ScenReinforcementSchedule::ContainsForce(const ScenRealForce* force) const
{
    return std::any_of(m_reinforcements.begin(), m_reinforcements.end(),
                       [force](const CPodIDPtr<ScenReinforcement>& entry) {
                           const ScenReinforcement* reinforcement = entry.Get();
                           return reinforcement != nullptr && reinforcement->GetForce() == force;
                       });
}

bool ScenReinforcementSchedule::DeleteFirstReinforcementOf(const ScenRealForce* force)
{
    for (auto entry = m_reinforcements.begin(); entry != m_reinforcements.end(); ++entry) {
        ScenReinforcement* reinforcement = entry->Get();
        if (reinforcement == nullptr || reinforcement->GetForce() != force)
            continue;
        m_reinforcements.erase(entry);
        MarkModified();
        reinforcement->Delete();
        return true;
    }
    return false;
}
