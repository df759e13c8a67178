#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenSide;

// A request for an air strike, made by a human player or a side and handed
// to the requesting side, which turns it into sorties. A new request asks
// for one aircraft of type 0 from the sortie pools, from the computer's pool,
// at no set time.
class ScenStrikeRequest final : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenStrikeRequest; }
    static constexpr const char* GetStaticClassName() { return "ScenStrikeRequest"; }

    // Kinds of request.
    static constexpr std::int32_t kKindSorties = 2;
    static constexpr std::int32_t kKindDailyAllowance = 3;

    ScenStrikeRequest();
    ~ScenStrikeRequest() override;

    // Aircraft counts above this are damage in a file.
    static constexpr std::int32_t kMaxAircraftCount = 10000;

    // side, target, aircraft type (byte), kind (byte), aircraft count, time,
    // pool flag (byte). A loaded aircraft type outside the side's table or a
    // count outside 0..kMaxAircraftCount fails the archive and reads as
    // type 0 and no aircraft.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    ScenSide* GetSide() const;
    void SetSide(ScenSide* side);
    const FPPoint<std::int32_t>& GetTarget() const noexcept { return m_target; }
    void SetTarget(const FPPoint<std::int32_t>& target);
    std::int32_t GetAircraftType() const noexcept { return m_aircraftType; }
    void SetAircraftType(std::int32_t index);
    std::int32_t GetKind() const noexcept { return m_kind; }
    void SetKind(std::int32_t kind);
    std::int32_t GetAircraftCount() const noexcept { return m_aircraftCount; }
    void SetAircraftCount(std::int32_t count);
    FPDateTime GetTime() const noexcept { return m_time; }
    void SetTime(FPDateTime time);
    bool GetPoolFlag() const noexcept { return m_poolFlag; }
    void SetPoolFlag(bool flag);

    // Makes the request due no earlier than the current game time plus the
    // side's strike delay (a request without a time keeps none: it counts
    // as later than any), then hands it to its side, which sends what
    // aircraft it can. Moving the time does not mark the record modified.
    void Submit();

private:
    CPodIDPtr<ScenSide> m_side;
    FPPoint<std::int32_t> m_target;
    std::int32_t m_aircraftType = 0;
    std::int32_t m_kind = kKindSorties;
    std::int32_t m_aircraftCount = 1;
    FPDateTime m_time;
    bool m_poolFlag = true;
};
