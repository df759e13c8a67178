#pragma once

#include "events/ScenTaskEvent.h"
#include "foundation/FPDuration.h"
#include "foundation/FPRect.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <vector>

class EstabWeapon;
class ScenRealForce;
struct ScenBlastEffect;
struct ScenForceInArea;

// One step of an artillery unit shelling its task's location. Every weapon
// group that can bombard fires as many rounds as its crews, reliability, the
// task's rate of fire, the unit's condition and its ammunition allow; each
// group's rounds cover a square whose side follows from the burst radius and
// the number of weapons, and every unit of either side under a square may
// lose vehicles and men; then each unit hit takes the shock and suppression
// of the shelling. A step in which no group fires leaves no trace.
class ScenBombardEvent final : public ScenTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenBombardEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenBombardEvent"; }
    static constexpr std::int32_t kEventType = 3;
    // Shell kinds of the tally, lightest first.
    static constexpr std::int32_t kShellMortar = 4;
    static constexpr std::int32_t kShellLightGun = 5;
    static constexpr std::int32_t kShellMediumGun = 6;
    static constexpr std::int32_t kShellHeavyGun = 7;
    static constexpr std::int32_t kShellRocket = 8;

    // The task event's part, then the duration (minutes).
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // 0.75, 1.5 or 2.25 for a slow, normal or rapid rate of fire.
    CPodFloat GetExertionFactor() const override;

    FPDuration GetDuration() const noexcept { return m_duration; }
    void SetDuration(FPDuration duration);

    // Adds a weapon group's rounds to the tally of the heaviest shell fired:
    // a heavier kind starts the count afresh, lighter or equal ones add to it.
    // Small arms, anti-tank rockets and other weapons are not counted.
    static void TallyShells(const EstabWeapon& weapon, std::int32_t rounds, std::int32_t& kind, std::int32_t& count);
    // The crews a group of weapons needing need men finds among those left
    // (earlier groups take theirs first): its manning, at most 1.
    static CPodFloat TakeCrews(std::int32_t& crews, std::int64_t need);
    // A unit just arrived as a reinforcement fires at 30 % on arrival,
    // rising to full an hour later, when its just-arrived mark is cleared.
    static CPodFloat GetArrivalFactor(ScenRealForce& force, FPDateTime now);
    // The vehicles and the men in the open of one unit under a group's square.
    static void BombardVehicles(ScenForceInArea& record, const ScenBlastEffect& group);
    static void BombardPersonnel(ScenForceInArea& record, const ScenBlastEffect& group);

protected:
    void Perform() override;

private:
    FPDuration m_duration{5};
};

// 0, 1 or 2: how big a bombardment of so many shells of the kind looks.
std::int32_t BombardmentSizeBand(std::int32_t kind, std::int32_t count);

// One square of an area effect on every listed unit: each unit under enough
// of it takes the explosive in proportion, then its vehicle and personnel
// losses. A demolition leaves the units' last-bombarded time alone.
void ApplyAreaEffect(std::vector<ScenForceInArea>& list, const ScenBlastEffect& group,
                     const FPRect<std::int32_t>& square, CPodFloat explosive, bool demolition);
