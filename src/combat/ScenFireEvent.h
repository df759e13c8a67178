#pragma once

#include "combat/ScenFireRanges.h"
#include "combat/ScenFireTally.h"
#include "combat/ScenFiringWeapon.h"
#include "events/ScenTaskEvent.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class ScenRealForce;

// One step of direct fire by the unit heading a fire task, at an enemy unit
// or only at a point. The whole fire is resolved at once: the firer's and
// the target's factors, the ranges, the weapons that can fire, the fire at
// the target's vehicles and at its personnel, then the aftermath on the
// target (recount, casualty effects, incoming fire, suppression, its
// destruction and the reports).
class ScenFireEvent final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFireEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenFireEvent"; }
    static constexpr std::int32_t kEventType = 7;
    static constexpr std::int32_t kGroupCount = 3;

    ScenFireEvent();

    // The task part, the target, the target point and the weight.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // 0.6 by the task's rate of fire: x 0.75 slow, x 1.25 rapid.
    CPodFloat GetExertionFactor() const override;

    void SetTarget(ScenRealForce* target);
    ScenRealForce* GetTarget() const;
    void SetTargetPoint(const FPPoint<std::int32_t>& point);
    const FPPoint<std::int32_t>& GetTargetPoint() const noexcept { return m_targetPoint; }
    void SetWeight(CPodFloat weight);
    CPodFloat GetWeight() const noexcept { return m_weight; }
    FPDateTime GetStepTime() const noexcept { return m_stepTime; }
    CPodFloat GetReferenceDensity() const noexcept { return m_referenceDensity; }
    std::int32_t GetLastGroupIndex() const noexcept { return m_lastGroupIndex; }

    // ----- The step's factors, shared with the fire computations -----
    // Of a unit's personnel: 0.5 from 2000 men, 0.67 .. 1.0 from 200, else 1.0.
    static CPodFloat GetPersonnelFactor(std::int32_t personnel);
    // The firer's formation fire factor for the target's sector, its
    // personnel factor and its role (support x 0.67, base x 0.33).
    static CPodFloat GetFirerFactor(const ScenRealForce& firer, std::int32_t sectorOfTarget);
    // The target's formation exposure for the firer's sector and its
    // personnel factor.
    static CPodFloat GetTargetFactor(const ScenRealForce& target, std::int32_t sectorOfFirer);
    static CPodFloat GetFirerQuality(const ScenRealForce& unit);
    // 1.25 for a firer well above the point, down to 0.75 well below it.
    static CPodFloat GetElevationFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to);
    static CPodFloat GetRoutVehicleFactor(std::int32_t routStatus);
    static CPodFloat GetRoutPersonnelFactor(std::int32_t routStatus);
    static std::int32_t GetMaxVehicleRange(std::vector<ScenFiringWeapon> list);
    static std::int32_t GetMaxPersonnelRange(std::vector<ScenFiringWeapon> list);
    // The shots of the firer's men at the factor: the whole part of the product.
    static std::int32_t GetShots(std::int32_t personnel, CPodFloat fireFactor);

    // The fire computations. Until their resolution rules are built they
    // only mark the target's vehicles or personnel as engaged.
    void FireAtVehicles(ScenRealForce& firer, ScenFireTally& tally, std::vector<ScenFiringWeapon>& list,
                        std::int32_t& shots, const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                        CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout, std::int32_t& animation);
    void FireAtPersonnel(ScenRealForce& firer, std::int32_t sectorOfTarget, ScenFireTally& tally,
                         std::vector<ScenFiringWeapon>& list, std::int32_t& shots, const ScenFireRanges& ranges,
                         std::int32_t sectorOfFirer, CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout,
                         std::int32_t& animation, std::int32_t& shellCount, std::int32_t& shellKind);

    // The firing shown for a step: none, or an intensity 0..2 and the kind.
    struct Firing
    {
        bool shown = false;
        std::int32_t intensity = 0;
        std::int32_t kind = 0;
    };
    // What the fire leaves on the target (null when aimed at a point only):
    // recount, casualty effects, incoming fire and the firing shown,
    // suppression, and destruction with its reports.
    Firing ApplyAftermath(ScenRealForce& firer, ScenRealForce* target, const ScenFireTally& tally,
                          CPodFloat fireFactor, const ScenFireRanges& ranges, std::int32_t vehicleAnimation,
                          std::int32_t personnelAnimation);
    // The firing shown by the last Perform.
    const Firing& GetLastFiring() const noexcept { return m_lastFiring; }

protected:
    void Perform() override;

private:
    CPodIDPtr<ScenRealForce> m_target;
    FPPoint<std::int32_t> m_targetPoint = FPNullPoint;
    CPodFloat m_weight = CPodFloat(1);
    // Not stored.
    FPDateTime m_stepTime;
    CPodFloat m_referenceDensity;
    std::int32_t m_lastGroupIndex = kGroupCount - 1;
    std::array<ScenFireTally, kGroupCount> m_fireGroups{};
    Firing m_lastFiring;
};
