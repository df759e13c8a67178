/*
 * Registers the withdrawal record's class, streams its fields and handles its edits and removal;
 * each setter marks the record modified after storing.
 */
#include "events/ScenWithdrawal.h"

#include "forces/ScenRealForce.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

namespace
{
const CPodClassImp<ScenWithdrawal, CPodFactoryImp<ScenWithdrawal>> s_scenWithdrawalClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenWithdrawal::~ScenWithdrawal() = default;

const CPodClass& ScenWithdrawal::GetClass() const
{
    return s_scenWithdrawalClass;
}

void ScenWithdrawal::Serialize(CPodArchive& archive)
{
    // The base part goes first, then the fields in stored order. Both times share a type, so
    // swapping their lines would still compile but exchange them in existing files.
    CPodPersistent::Serialize(archive);
    archive.SerializeStorable(m_force);
    archive.SerializeStorable(m_location);
    archive.SerializeStorable(m_firstTime);
    archive.SerializeStorable(m_secondTime);
}

void ScenWithdrawal::Delete()
{
    // Holds a reference while the database lets go of the record, so it is not destroyed inside
    // its own method.
    const CPtr<ScenWithdrawal> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

ScenRealForce* ScenWithdrawal::GetForce() const
{
    return m_force.Get();
}

void ScenWithdrawal::SetForce(ScenRealForce* force)
{
    m_force = force;
    MarkModified();
}

void ScenWithdrawal::SetLocation(const FPPoint<std::int32_t>& location)
{
    m_location = location;
    MarkModified();
}

// Stores both times as given, without comparing them.
void ScenWithdrawal::SetTimes(FPDateTime first, FPDateTime second)
{
    m_firstTime = first;
    m_secondTime = second;
    MarkModified();
}
