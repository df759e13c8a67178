#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenSide;
class ScenStrikeRequest;

// An air strike on its way: so many aircraft of one type sent by a side at a
// target point at the event's time, carrying out a strike request. What the
// bombs do when it runs belongs to the strike's resolution; until that exists
// the strike only retires its request.
class ScenStrikeEvent final : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenStrikeEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenStrikeEvent"; }
    static constexpr std::int32_t kEventType = 13;

    // The event's part; request and side references; the target (x, y);
    // aircraft type and kind (a byte each); aircraft (int32); duration.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // Deletes the request it carried out.
    void Execute() override;

    ScenStrikeRequest* GetRequest() const;
    void SetRequest(ScenStrikeRequest* request);
    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    const FPPoint<std::int32_t>& GetTarget() const noexcept { return m_target; }
    void SetTarget(const FPPoint<std::int32_t>& target);
    std::int32_t GetAircraftType() const noexcept { return m_aircraftType; }
    void SetAircraftType(std::int32_t type);
    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind);
    std::int32_t GetAircraftCount() const noexcept { return m_aircraftCount; }
    void SetAircraftCount(std::int32_t count);
    FPDuration GetDuration() const noexcept { return m_duration; }
    void SetDuration(FPDuration duration);

private:
    CPodIDPtr<ScenStrikeRequest> m_request;
    CPodIDPtr<ScenSide> m_side;
    FPPoint<std::int32_t> m_target;
    std::int32_t m_aircraftType = 0;
    std::int32_t m_kind = 2;
    std::int32_t m_aircraftCount = 1;
    FPDuration m_duration;
};
