#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPPoint.h"
#include "intel/FPRouteOutput.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"
#include "supply/ScenDump.h"
#include "supply/ScenTransportColumn.h"

#include <cstdint>

class ScenRealForce;
class ScenResupplyRequest;

// One leg of a supply column's journey, due when the column reaches the end
// of the leg: out to the unit (or to an entry point to load), waiting an hour
// where it is, or home. When it runs it judges the danger of the leg, takes
// the column's losses, delivers, loads or unloads by its request's state,
// and sends the next leg as a new event. Held in the owning depot's supply
// runs while it waits.
class ScenSupplyTransportEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSupplyTransportEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenSupplyTransportEvent"; }
    static constexpr std::int32_t kEventType = 14;

    // What the danger of a leg did to the column.
    struct LegOutcome
    {
        CPodFloat loss;
        bool failed = false;
        bool stopped = false;
        std::int32_t personnelLost = 0;
        std::int32_t vehiclesLost = 0;
    };
    // What an attack of a danger value does before the column takes it.
    struct Attack
    {
        CPodFloat loss;
        std::int32_t hits = 0;
        bool stopped = false;
    };

    // The event part, the three units, the column, the load, the request,
    // the route, then the leg's end point (a byte in files of version 87 or
    // earlier, read past; the point is then the null point).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    void Execute() override;
    // Leaves the owning depot's supply runs, then the list and the database.
    void Cancel() override;

    ScenRealForce* GetOwningBase() const;
    void SetOwningBase(ScenRealForce* base);
    ScenRealForce* GetOrigin() const;
    void SetOrigin(ScenRealForce* origin);
    ScenRealForce* GetDestination() const;
    void SetDestination(ScenRealForce* destination);
    ScenResupplyRequest* GetRequest() const;
    void SetRequest(ScenResupplyRequest* request);
    // The column and the load to change in place: the run is noted as
    // changed (its base's checksum term reads them).
    ScenTransportColumn& GetColumn() noexcept
    {
        NoteChanged();
        return m_column;
    }
    const ScenTransportColumn& GetColumn() const noexcept { return m_column; }
    ScenDump& GetLoad() noexcept
    {
        NoteChanged();
        return m_load;
    }
    const ScenDump& GetLoad() const noexcept { return m_load; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    void SetRoute(const FPRouteOutput& route);
    const FPPoint<std::int32_t>& GetPosition() const noexcept { return m_position; }
    void SetPosition(const FPPoint<std::int32_t>& position);

    // The attack of danger n on this column: per vehicle one draw for a hit
    // (chance min(0.7, n / 10)) and one for the column being stopped, which
    // ends the rolls. No draw at danger 0.
    Attack ResolveAttack(std::int32_t danger) const;
    // Judges the leg's danger, rolls the attack and applies the losses (the
    // load is cut to what the survivors can carry; all of it is lost with
    // the last vehicle), and tells the player.
    LegOutcome AssessLeg();

private:
    // Sends the column home from `at` (or from where the leg was halted on
    // its route); false when no safe road home is found.
    bool ReturnToBase(ScenRealForce* at, bool fromRoute);
    // The column waits an hour where it is, with `home` as its destination.
    void WaitAround(ScenRealForce* at, ScenRealForce* home);
    // Men, leftovers and vehicles go back to the owning base.
    void ReturnColumnHome();
    // The next leg: a copy of this column and load, for the same request.
    ScenSupplyTransportEvent* DispatchNextLeg(FPDateTime arrival, const FPPoint<std::int32_t>& position,
                                              ScenRealForce* origin, ScenRealForce* destination,
                                              const FPRouteOutput& route);
    // The request drops out of its depot and its database.
    void DeleteRequest();

    CPodIDPtr<ScenRealForce> m_owningBase;
    CPodIDPtr<ScenRealForce> m_origin;
    CPodIDPtr<ScenRealForce> m_destination;
    ScenTransportColumn m_column;
    ScenDump m_load;
    CPodIDPtr<ScenResupplyRequest> m_request;
    FPRouteOutput m_route;
    FPPoint<std::int32_t> m_position = FPNullPoint;
};
