#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenRealForce;

// Where a side's supply enters the map. So far the record a base refers to,
// with its location and how supply arrives there; its stock and stored form
// come with the supply work.
class ScenSupplyEntryPoint : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSupplyEntryPoint; }
    static constexpr const char* GetStaticClassName() { return "ScenSupplyEntryPoint"; }

    ScenSupplyEntryPoint() = default;
    ~ScenSupplyEntryPoint() override;

    // Stores nothing of its own yet.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // How supply arrives at the point.
    enum ArrivalType : std::int32_t
    {
        kGround = 0,
        kAirDrop = 1,
        kAirLanding = 2,
    };

    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location);
    std::int32_t GetArrivalType() const noexcept { return m_arrivalType; }
    void SetArrivalType(std::int32_t type);

    // The bases the point supplies; kept in memory until the stored form comes.
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetBases() const noexcept { return m_bases; }
    // Appends the base unless it is listed.
    void AddBase(ScenRealForce* base);
    bool HasBase(const ScenRealForce* base) const;
    void RemoveBase(const ScenRealForce* base);

    // The days supply arrives: one record per day number of the scenario
    // (1 the first day), kept in memory until the stored form comes.
    struct DailyRecord
    {
        std::int32_t day = 0;
        bool active = false;
    };
    const std::vector<DailyRecord>& GetDailyRecords() const noexcept { return m_dailyRecords; }
    void AddDailyRecord(std::int32_t day, bool active);
    // A record of the time's day number has its flag set (the current
    // scenario's days; none without a scenario).
    bool IsActiveAt(FPDateTime time) const;

private:
    FPPoint<std::int32_t> m_location;
    std::int32_t m_arrivalType = kGround;
    CPodVector<CPodIDPtr<ScenRealForce>> m_bases;
    std::vector<DailyRecord> m_dailyRecords;
};
