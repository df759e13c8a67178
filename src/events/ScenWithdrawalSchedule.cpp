/*
 * Keeps a persistent list of references to withdrawals and reads or writes it through an archive.
 * Serialize serves both directions with one sequence, base record first and list second, so
 * changing that order changes the stored layout.
 */
#include "events/ScenWithdrawalSchedule.h"

#include "events/ScenWithdrawal.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"

namespace
{
const CPodClassImp<ScenWithdrawalSchedule, CPodFactoryImp<ScenWithdrawalSchedule>> s_scenWithdrawalScheduleClass(
    CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());
} // namespace

ScenWithdrawalSchedule::~ScenWithdrawalSchedule() = default;

const CPodClass& ScenWithdrawalSchedule::GetClass() const
{
    return s_scenWithdrawalScheduleClass;
}

void ScenWithdrawalSchedule::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    m_withdrawals.Serialize(archive);
}

void ScenWithdrawalSchedule::Delete()
{
    // Keeps the object alive until this method returns, since leaving the database may drop the
    // last other reference.
    const CPtr<ScenWithdrawalSchedule> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

void ScenWithdrawalSchedule::AddWithdrawal(ScenWithdrawal* withdrawal)
{
    m_withdrawals.emplace_back(withdrawal);
    MarkModified();
}
