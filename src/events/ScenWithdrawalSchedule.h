#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenWithdrawal;

// A side's list of withdrawals, kept with the side and written back as read.
class ScenWithdrawalSchedule : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenWithdrawalSchedule; }
    static constexpr const char* GetStaticClassName() { return "ScenWithdrawalSchedule"; }

    ScenWithdrawalSchedule() = default;
    ~ScenWithdrawalSchedule() override;

    // The withdrawals as a checked count and references, unresolved ones
    // included.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its database; the withdrawals stay.
    virtual void Delete();

    const CPodVector<CPodIDPtr<ScenWithdrawal>>& GetWithdrawals() const noexcept { return m_withdrawals; }
    void AddWithdrawal(ScenWithdrawal* withdrawal);

private:
    CPodVector<CPodIDPtr<ScenWithdrawal>> m_withdrawals;
};
