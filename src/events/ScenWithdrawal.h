#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenRealForce;

// One entry of a side's withdrawal schedule: a unit, a map point and two
// times. Scenario data only: files carry it and get it back unchanged, and
// nothing in play reads it.
class ScenWithdrawal : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenWithdrawal; }
    static constexpr const char* GetStaticClassName() { return "ScenWithdrawal"; }

    ScenWithdrawal() = default;
    ~ScenWithdrawal() override;

    // Force, location (x, y), first time, second time.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    virtual void Delete();

    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location);
    FPDateTime GetFirstTime() const noexcept { return m_firstTime; }
    FPDateTime GetSecondTime() const noexcept { return m_secondTime; }
    void SetTimes(FPDateTime first, FPDateTime second);

private:
    CPodIDPtr<ScenRealForce> m_force;
    // A new record names no place yet.
    FPPoint<std::int32_t> m_location = FPNullPoint;
    FPDateTime m_firstTime;
    FPDateTime m_secondTime;
};
