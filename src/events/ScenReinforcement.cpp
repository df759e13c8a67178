#include "events/ScenReinforcement.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

namespace
{
const CPodClassImp<ScenReinforcement, CPodFactoryImp<ScenReinforcement>> s_scenReinforcementClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenReinforcement::~ScenReinforcement() = default;

const CPodClass& ScenReinforcement::GetClass() const
{
    return s_scenReinforcementClass;
}

void ScenReinforcement::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
}

void ScenReinforcement::Delete()
{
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
