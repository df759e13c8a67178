#pragma once

#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodStorable.h"
#include "pod/CPodVector.h"
#include "forces/ScenUnitEquipment.h"

#include <cstdint>

class CPodArchive;
class EstabEquipment;
class ScenRealForce;

// The vehicles, crews and their own basics and fuel that a base sends out
// with a supply load. Owned by the leg of the journey it is on and copied
// into the next leg; stored as the home base, the three ints and the
// vehicle entries.
class ScenTransportColumn final : public CPodStorable
{
public:
    // After this many walks over the vehicle entries that take no vehicle,
    // the hits still owed are taken in entry order without drawing.
    static constexpr std::int32_t kFruitlessLossWalks = 8;

    ScenTransportColumn() = default;
    ScenTransportColumn(const ScenTransportColumn&) = default;
    ScenTransportColumn& operator=(const ScenTransportColumn&) = default;
    ~ScenTransportColumn() = default;

    void Serialize(CPodArchive& archive) override;

    ScenRealForce* GetHomeBase() const;
    void SetHomeBase(ScenRealForce* base) { m_homeBase = base; }
    std::int32_t GetPersonnel() const noexcept { return m_personnel; }
    void SetPersonnel(std::int32_t personnel) noexcept { m_personnel = personnel < 0 ? 0 : personnel; }
    std::int32_t GetBasics() const noexcept { return m_basics; }
    void SetBasics(std::int32_t basics) noexcept { m_basics = basics < 0 ? 0 : basics; }
    std::int32_t GetFuel() const noexcept { return m_fuel; }
    void SetFuel(std::int32_t fuel) noexcept { m_fuel = fuel < 0 ? 0 : fuel; }
    const CPodVector<ScenUnitEquipment>& GetVehicles() const noexcept { return m_vehicles; }
    void AddVehicles(const ScenUnitEquipment& entry) { m_vehicles.push_back(entry); }
    // The first entry of the item takes the count.
    void SetVehicleCount(const EstabEquipment* item, std::int32_t count);

    // The counts of the entries that are vehicles.
    std::int32_t GetVehicleCount() const;
    // Sums of count x the type's whole capacity.
    std::int32_t GetBulkFuelCapacity() const;
    std::int32_t GetPayloadCapacity() const;
    // Looks at the last entry only: a column whose last vehicles are gone
    // counts as having none, whatever its earlier entries hold.
    bool HasVehicles() const;

    // The column takes its share of an attack: men, basics and fuel by the
    // fraction, then the hits as vehicles, walking the entries and drawing
    // one rounding of count x fraction per entry, until every hit is taken.
    // A walk that takes nothing cannot go on for ever: after
    // kFruitlessLossWalks of them the rest are taken in entry order. Hits
    // are never more than the vehicles left.
    void ApplyLosses(CPodFloat fraction, std::int32_t hits, std::int32_t& personnelLost,
                     std::int32_t& vehiclesLost);

private:
    CPodIDPtr<ScenRealForce> m_homeBase;
    std::int32_t m_personnel = 0;
    std::int32_t m_basics = 0;
    std::int32_t m_fuel = 0;
    CPodVector<ScenUnitEquipment> m_vehicles;
};
