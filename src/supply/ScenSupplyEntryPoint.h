#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"
#include "supply/ScenDump.h"

#include <cstdint>
#include <vector>
#include <string>

class CPodArchive;
class CPodClass;
class ScenDailySEPPriority;
class ScenRealForce;
class ScenSide;

// Where a side's supply enters the map: a railhead, a road from the rear, a
// drop zone or a landing strip. Each supply run the side fills its stock with
// the point's share of the day's supply (weighted by the point's priority for
// the day) and the point hands that stock on to the bases it supplies.
class ScenSupplyEntryPoint : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSupplyEntryPoint; }
    static constexpr const char* GetStaticClassName() { return "ScenSupplyEntryPoint"; }

    ScenSupplyEntryPoint() = default;
    ~ScenSupplyEntryPoint() override;

    // Name, side, location, arrival type, road type and off-map movement
    // type (a byte each), daily priorities, share, stock, bases and the three
    // supply ratios; older files hold fewer of them, the oldest two times and
    // an int that are read past.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // How supply arrives at the point.
    enum ArrivalType : std::int32_t
    {
        kGround = 0,
        kAirDrop = 1,
        kAirLanding = 2,
    };

    const std::string& GetName() const noexcept { return m_name; }
    void SetName(const std::string& name);
    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location);
    std::int32_t GetArrivalType() const noexcept { return m_arrivalType; }
    void SetArrivalType(std::int32_t type);
    std::int32_t GetRoadType() const noexcept { return m_roadType; }
    void SetRoadType(std::int32_t type);
    std::int32_t GetOffMapMoveType() const noexcept { return m_offMapMoveType; }
    void SetOffMapMoveType(std::int32_t moveType);
    // How long supply takes to come in through the point: two hours, for a
    // ground point stretched or shortened by its road and how the supply
    // travels before it reaches the map.
    FPDuration GetArrivalDuration() const;

    // The bases the point supplies.
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetBases() const noexcept { return m_bases; }
    // Appends the base unless it is listed.
    void AddBase(ScenRealForce* base);
    bool HasBase(const ScenRealForce* base) const;
    void RemoveBase(const ScenRealForce* base);
    // The point supplies no base until bases are added again.
    void ClearBases();

    // --- The day's share of the side's supply ---
    const CPodVector<CPodIDPtr<ScenDailySEPPriority>>& GetDailyPriorities() const noexcept
    {
        return m_dailyPriorities;
    }
    void AddDailyPriority(ScenDailySEPPriority* priority);
    // The priority of the first record of the day; 0 when there is none.
    std::int32_t GetPriorityForDay(std::int32_t day) const;
    // Gives the point one record per scenario day (priority 1 for the days
    // it lacks) and deletes records past the last day.
    void SyncDailyPriorities(std::int32_t dayCount);
    CPodFloat GetShare() const noexcept { return m_share; }
    void SetShare(CPodFloat share);
    // The supply waiting at the point for the current run.
    ScenDump& GetStock() noexcept { return m_stock; }
    const ScenDump& GetStock() const noexcept { return m_stock; }
    CPodFloat GetAmmoRatio() const noexcept { return m_ammoRatio; }
    CPodFloat GetBasicsRatio() const noexcept { return m_basicsRatio; }
    CPodFloat GetFuelRatio() const noexcept { return m_fuelRatio; }
    void SetRatios(CPodFloat ammo, CPodFloat basics, CPodFloat fuel);
    // Hands the stock on to the point's bases, shared by what each base and
    // its drawing units need at the three ratios (equally when none needs
    // anything). A ground point sends each base its load as a timed arrival
    // and then drops its stock; an air point opens an emergency request at
    // each base's depot to fetch it and keeps its stock. An air point where
    // the enemy is known to stand, and a ground point without bases, drop
    // their stock; loads that would arrive after the scenario's end are
    // not sent.
    void DistributeDailySupply(CPodFloat ammoRatio, CPodFloat basicsRatio, CPodFloat fuelRatio);
    // Supply comes through the point on the day of the time when the first
    // of its daily records for that day number gives it a priority above 0
    // (the current scenario's days; never without a scenario).
    bool IsActiveAt(FPDateTime time) const;
    // Whether the point lies in the terrain cell the entry point stands in:
    // supply is handed on in the cell its location was snapped to.
    bool Contains(const FPPoint<std::int32_t>& point) const;

private:
    std::string m_name = "SEP";
    CPodIDPtr<ScenSide> m_side;
    FPPoint<std::int32_t> m_location;
    std::int32_t m_arrivalType = kGround;
    std::int32_t m_roadType = 4;
    std::int32_t m_offMapMoveType = 5;
    CPodVector<CPodIDPtr<ScenDailySEPPriority>> m_dailyPriorities;
    CPodFloat m_share = CPodFloat(1);
    ScenDump m_stock;
    CPodVector<CPodIDPtr<ScenRealForce>> m_bases;
    CPodFloat m_ammoRatio = CPodFloat(1);
    CPodFloat m_basicsRatio = CPodFloat(1);
    CPodFloat m_fuelRatio = CPodFloat(1);
};
