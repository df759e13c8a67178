#pragma once

#include "events/ScenEvent.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodIDPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class ScenScenario;
class ScenSide;
class ScenStrikeRequest;
struct ScenBlastEffect;
struct ScenForceInArea;

// An air strike on its way: so many aircraft of one type (the strike kind,
// 0 to 2) sent by a side at a target point at the event's time, carrying out
// a strike request. Its kind here says where the aircraft came from: 2 for a
// sortie from the side's lists of waiting close support, 3 for a scheduled
// strike out of the day's allowance. When it runs the enemy's flak may turn
// it back or push it off target; otherwise its bombs fall on a square around
// the aim point and every unit under it, of either side, suffers.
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
    // Resolves the strike, then deletes the request it carried out (also
    // when the strike was turned back).
    void Execute() override;

    // The vehicles of one unit under the bombs: chance-rounded hits on its
    // armoured vehicles, each destroyed once however often it is hit; the
    // crews (and men carried in open-topped ones) go to the casualties.
    static void StrikeVehicles(ScenForceInArea& record, const ScenBlastEffect& weapon);
    // The men in the open of one unit under the bombs.
    static void StrikePersonnel(ScenForceInArea& record, const ScenBlastEffect& weapon);
    // The strike's weapon: groups, bombs, lethal and effective radius and
    // lethal area of so many groups of the strike kind.
    static ScenBlastEffect MakeStrikeWeapon(std::int32_t strikeKind, std::int32_t groups);
    // Half the side of the bomb square of the weapon.
    static std::int32_t GetHalfSide(const ScenBlastEffect& weapon);
    // Groups flown: for a scheduled strike min(8, aircraft x groups per
    // aircraft of the kind), else 1.
    static std::int32_t GetGroups(std::int32_t strikeKind, std::int32_t source, std::int32_t aircraft);
    // The chances that the flak's total fire turns the strike back, and
    // pushes it off target when it flies on.
    static CPodFloat GetAbortChance(CPodFloat totalFire);
    static CPodFloat GetDisplacementChance(CPodFloat totalFire);
    static constexpr std::int32_t kStrikeKindCount = 3;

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
    void Resolve(ScenScenario& scenario, ScenSide& side);

    CPodIDPtr<ScenStrikeRequest> m_request;
    CPodIDPtr<ScenSide> m_side;
    FPPoint<std::int32_t> m_target;
    std::int32_t m_aircraftType = 0;
    std::int32_t m_kind = 2;
    std::int32_t m_aircraftCount = 1;
    FPDuration m_duration;
};
