#pragma once

#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string>
#include <vector>

class CPodArchive;
class CPodClass;
class ScenRealForce;
class ScenReinforcement;
class ScenSupplyEntryPoint;

// One of the reinforcement schedules a scenario offers a side: the arrivals
// in order, the supply entry points the side uses while the schedule is in
// force, and the variant that labels it.
class ScenReinforcementSchedule : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReinforcementSchedule; }
    static constexpr const char* GetStaticClassName() { return "ScenReinforcementSchedule"; }

    // Variants: the labels of the scenario summary.
    static constexpr std::int32_t kVariantHistorical = 0;
    static constexpr std::int32_t kVariantStandard = 1;
    static constexpr std::int32_t kVariantFavourOwnSide = 2;
    static constexpr std::int32_t kVariantFavourEnemySide = 3;

    ScenReinforcementSchedule() = default;
    ~ScenReinforcementSchedule() override;

    // Name, variant (a byte, one lower in older files), the reinforcements
    // that resolve (count first), then the entry points (absent from the
    // oldest files, which take the side's entry points instead). A count
    // larger than the bytes left fails the archive.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes every reinforcement, then leaves its database.
    virtual void Delete();

    const std::string& GetName() const noexcept { return m_name; }
    void SetName(const std::string& name);
    std::int32_t GetVariant() const noexcept { return m_variant; }
    void SetVariant(std::int32_t variant);
    const CPodVector<CPodIDPtr<ScenReinforcement>>& GetReinforcements() const noexcept { return m_reinforcements; }
    void AddReinforcement(ScenReinforcement* reinforcement);
    const CPodVector<CPodIDPtr<ScenSupplyEntryPoint>>& GetEntryPoints() const noexcept { return m_entryPoints; }
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>>& GetEntryPoints() noexcept { return m_entryPoints; }
    // Appends without looking for a duplicate.
    void AddEntryPoint(ScenSupplyEntryPoint* entryPoint);
    // Removes every reference to the entry point.
    void RemoveEntryPoint(const ScenSupplyEntryPoint* entryPoint);
    bool HoldsEntryPoint(const ScenSupplyEntryPoint* entryPoint) const;

    // A reinforcement that comes into play brings the force.
    bool ContainsForce(const ScenRealForce* force) const;
    // Some reinforcement that comes into play has a window of the start's
    // minute alone.
    bool HasArrivalAtStart() const;
    // One line naming, in schedule order, the forces of the reinforcements
    // that come into play without an arrival location; nothing when none.
    void ReportUnitsWithoutLocation(const std::string& sideName, std::vector<std::string>& report) const;
    // Erases and deletes the first arrival of the unit; later ones stay.
    // Whether there was one.
    bool DeleteFirstReinforcementOf(const ScenRealForce* force);

private:
    std::string m_name;
    std::int32_t m_variant = kVariantHistorical;
    CPodVector<CPodIDPtr<ScenReinforcement>> m_reinforcements;
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>> m_entryPoints;
};
