#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"
#include "supply/ScenDump.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenRealForce;
class ScenSupplyEntryPoint;

// A unit's claim on its base's depot: who asks, which base serves, where and
// when it was made, what is wanted, how urgent it is and how far it has got.
// Held in the supplying base's depot.
class ScenResupplyRequest final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenResupplyRequest; }
    static constexpr const char* GetStaticClassName() { return "ScenResupplyRequest"; }

    // How far a request has got.
    enum State : std::int32_t
    {
        kUnprocessed = 0,
        kDespatched = 1,
        kAbortedWaiting = 2,
        kAbortedReturning = 3,
        kArrivedWaiting = 4,
        kArrivedReturning = 5,
        kReturned = 6,
        kSuspendedUnreachable = 7,
        kSuspendedNoRoute = 8,
        kSuspendedHostileRoute = 9,
        kSuspendedNotRequired = 10,
        kNoRequest = 11,
        kSuspendedNoTransport = 12,
        // An emergency request held back: the unit's last column, less than a
        // day ago and close to where it stands now, was badly mauled.
        kHeld = 13,
        kWipedOut = 14,
    };
    static constexpr std::int32_t kPriorityRoutine = 0;
    static constexpr std::int32_t kPriorityEmergency = 1;

    ScenResupplyRequest() = default;

    // What the urgency of a unit's request is rated from.
    struct UrgencyInputs
    {
        // The unit's need, 1 less its lowest supply level (at least 0.1), or
        // for a sub-base 1 less the share it still holds.
        CPodFloat need;
        bool underPressure = false;
        // The nearest threat the unit sees (metres); 99999 without one.
        std::int32_t threatDistance = 99999;
        // Artillery in support that can fire indirectly.
        bool indirectSupport = false;
        // The largest of the task's three supply thresholds; 1.0 without a task.
        CPodFloat largestThreshold = CPodFloat(1);
    };
    // The urgency those give, never below 0.1.
    static CPodFloat RateUrgency(const UrgencyInputs& inputs);

    // Location, requesting unit, supplying base, urgency, the request,
    // despatch and arrival times, the load, the state (one byte); from data
    // version 84 the priority (one byte) and the route; from 91 the entry
    // point.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves the supplying base's depot, then its database.
    void Delete();

    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    void SetLocation(const FPPoint<std::int32_t>& location);
    ScenRealForce* GetRequestingUnit() const;
    void SetRequestingUnit(ScenRealForce* unit);
    ScenRealForce* GetSupplyingBase() const;
    void SetSupplyingBase(ScenRealForce* base);
    CPodFloat GetUrgency() const noexcept { return m_urgency; }
    void SetUrgency(CPodFloat urgency);
    FPDateTime GetRequestTime() const noexcept { return m_requestTime; }
    void SetRequestTime(FPDateTime time);
    std::int32_t GetState() const noexcept { return m_state; }
    void SetState(std::int32_t state);
    // States 7, 8, 9, 10 and 12.
    bool IsSuspended() const noexcept;
    // States 1 to 5: a column is out for it.
    bool IsInTransit() const noexcept { return m_state >= kDespatched && m_state <= kArrivedReturning; }
    // Any state but the delivered ones (4, 5 and 6).
    bool IsOpen() const noexcept { return m_state < kArrivedWaiting || m_state > kReturned; }
    // Rates and stores the urgency: an entry-point fetch 2.0 for an
    // emergency, else 1.0; a unit's from its need and situation. heldFraction
    // is what a sub-base still holds of its stock plus the request.
    void ComputeUrgency(CPodFloat heldFraction);
    std::int32_t GetPriority() const noexcept { return m_priority; }
    void SetPriority(std::int32_t priority);
    // The load to change in place: the request is noted as changed (its
    // base's checksum term reads it).
    ScenDump& GetLoad() noexcept
    {
        NoteChanged();
        return m_load;
    }
    const ScenDump& GetLoad() const noexcept { return m_load; }
    ScenSupplyEntryPoint* GetEntryPoint() const;
    void SetEntryPoint(ScenSupplyEntryPoint* entryPoint);
    bool HasEntryPoint() const { return GetEntryPoint() != nullptr; }
    FPDateTime GetDespatchTime() const noexcept { return m_despatchTime; }
    void SetDespatchTime(FPDateTime time);
    FPDateTime GetArrivalTime() const noexcept { return m_arrivalTime; }
    void SetArrivalTime(FPDateTime time);
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    void SetRoute(const FPRouteOutput& route);

private:
    FPPoint<std::int32_t> m_location = FPNullPoint;
    CPodIDPtr<ScenRealForce> m_requestingUnit;
    CPodIDPtr<ScenRealForce> m_supplyingBase;
    CPodFloat m_urgency;
    FPDateTime m_requestTime;
    FPDateTime m_despatchTime;
    FPDateTime m_arrivalTime;
    ScenDump m_load;
    std::int32_t m_state = kUnprocessed;
    std::int32_t m_priority = kPriorityRoutine;
    FPRouteOutput m_route;
    CPodIDPtr<ScenSupplyEntryPoint> m_entryPoint;
};
