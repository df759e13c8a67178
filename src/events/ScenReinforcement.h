#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenRealForce;
class ScenReinforcementEvent;

// How a reinforcement comes onto the map (one byte in files).
enum ScenReinforcementKind : std::int32_t
{
    kScenReinforcementGroundAsDeployed = 0,
    kScenReinforcementGround = 1,
    kScenReinforcementParachute = 2,
    kScenReinforcementGlider = 3,
    kScenReinforcementAircraft = 4,
    kScenReinforcementNeverArrives = 5,
    kScenReinforcementBadPara = 6,
};

// One arrival of a side's reinforcement schedule: the unit that heads the
// arriving force, where and in which window it comes, how it comes and at
// what strength. Activation at the start of play times its arrival event;
// the record itself does not change during play.
class ScenReinforcement : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenReinforcement; }
    static constexpr const char* GetStaticClassName() { return "ScenReinforcement"; }

    // The window runs over the current scenario's whole battle when there
    // is one; otherwise both ends stay unset.
    ScenReinforcement();
    ~ScenReinforcement() override;

    // Force, arrival location, kind (byte; one less before the kinds were
    // renumbered), earliest and latest arrival, event, then the two
    // strength bounds (absent from the oldest files).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves its database; a pending event is left alone.
    virtual void Delete();

    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind);
    ScenRealForce* GetForce() const;
    void SetForce(ScenRealForce* force);
    const FPPoint<std::int32_t>& GetArrivalLocation() const noexcept { return m_arrivalLocation; }
    void SetArrivalLocation(const FPPoint<std::int32_t>& location);
    FPDateTime GetEarliestArrival() const noexcept { return m_earliestArrival; }
    FPDateTime GetLatestArrival() const noexcept { return m_latestArrival; }
    void SetArrivalWindow(FPDateTime earliest, FPDateTime latest);
    CPodFloat GetMinimumStrength() const noexcept { return m_minimumStrength; }
    CPodFloat GetMaximumStrength() const noexcept { return m_maximumStrength; }
    void SetStrengthBounds(CPodFloat minimum, CPodFloat maximum);
    ScenReinforcementEvent* GetEvent() const;
    void ClearEvent();

    // At the start of play: a force that never arrives goes out of play with
    // its waiting subordinates (status Destroyed) and nothing is timed;
    // any other gets its arrival event, timed in the window and posted, and
    // its arriving units wait at the arrival point.
    void Activate();

private:
    CPodIDPtr<ScenRealForce> m_force;
    FPPoint<std::int32_t> m_arrivalLocation = FPNullPoint;
    std::int32_t m_kind = kScenReinforcementGround;
    FPDateTime m_earliestArrival;
    FPDateTime m_latestArrival;
    CPodFloat m_minimumStrength;
    CPodFloat m_maximumStrength;
    CPodIDPtr<ScenReinforcementEvent> m_event;
};
