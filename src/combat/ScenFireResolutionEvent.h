#pragma once

#include "combat/ScenFireEvent.h"
#include "combat/ScenFireRanges.h"
#include "combat/ScenFireTally.h"
#include "combat/ScenFiringWeapon.h"
#include "combat/ScenTargetedTaskEvent.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <cstdint>
#include <vector>

class EstabEquipmentSize;
class ScenRealForce;

// A step of direct fire that scenario and saved-game files bring along: the
// unit heading its task fires at an enemy unit or at a point, by older rules
// than ScenFireEvent's. The running game never makes one; the class registry
// creates it when a file holding one is read, and it runs once when due.
//
// The frame is the direct-fire step's (target forgotten when off the map,
// factors, ranges, exposure, weapons, shots, aftermath) with a height factor
// in place of the elevation and rout factors, its own fire at vehicles and at
// men, and its own suppression.
class ScenFireResolutionEvent final : public ScenTargetedTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFireResolutionEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenFireResolutionEvent"; }
    static constexpr std::int32_t kEventType = 7;

    // What the record holds after the weight that no step reads. They are
    // kept exactly as read and written back so: the picture reference in its
    // stored form (class ID, then the object ID when the class ID is not 0)
    // without being looked up, the flags as the bytes the file gave.
    struct Unread
    {
        std::int32_t pictureClassID = 0;
        std::int32_t pictureObjectID = 0;
        FPPoint<std::int32_t> secondPoint = FPNullPoint;
        std::int32_t firstCount = 0;
        std::int32_t secondCount = 0;
        CPodFloat value;
        std::int32_t firstFlag = 0;
        std::int32_t secondFlag = 0;
        std::int32_t thirdCount = 0;
        bool operator==(const Unread&) const = default;
    };

    ScenFireResolutionEvent() = default;

    // The task part, target, target point, weight, then the unread members.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // The direct-fire step's: 0.6 by the task's rate of fire.
    CPodFloat GetExertionFactor() const override;

    void SetUnread(const Unread& unread);
    const Unread& GetUnread() const noexcept { return m_unread; }

    // 1.2 for a firer standing higher than the point, 0.8 lower, else 1.0.
    static CPodFloat GetHeightFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to);
    // A target in retreat is easier to hit: x 1.1 retreating, x 1.3
    // routing, x 1.2 recovering from a rout.
    static CPodFloat ApplyRoutToHeight(CPodFloat height, std::int32_t routStatus);

    // ----- Fire at vehicles (ScenFireResolutionEventVehicles.cpp) -----
    // Each shot goes for one of the exposed vehicles at random, knocked out
    // or not; one face and one knock-out test a shot; every round fired
    // scores the same; crews are lost uniformly.
    void ResolveFireAtVehicles(ScenRealForce& firer, ScenFireTally& tally, std::vector<ScenFiringWeapon>& list,
                               std::int32_t& shots, const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                               CPodFloat targetFactor, CPodFloat height, std::int32_t& animation);
    // One draw, then the face (0 front, 1 side, 2 rear) by fixed thresholds
    // of the firer's sector, or of close range within 25 m.
    static std::int32_t DrawHitFacing(std::int32_t sectorOfFirer, std::int32_t range);
    // The face for the draw.
    static std::int32_t GetHitFace(CPodFloat draw, std::int32_t sectorOfFirer, std::int32_t range);
    // 0.67 .. 1.33 by the face's area against 8 square metres.
    static CPodFloat GetSizeFactor(const EstabEquipmentSize& size, std::int32_t face);
    // The ground's effect raised within 100 m in open ground (not doubled).
    static CPodFloat GetTerrainHitFactor(CPodFloat effect, std::int32_t range, bool builtUp);
    // 0.2 by the band of the range (0.6 beyond 2000 m up to 1.2 within
    // 10 m); 1.0 for a hand-held anti-tank weapon.
    static CPodFloat GetRangeAccuracy(std::int32_t weaponType, std::int32_t range);
    // The hit chance below which a crew may hold fire: 0.1, 0.05 for a
    // weapon firing faster than its table's rate, halved within 50 m.
    static CPodFloat GetVehicleHoldFireThreshold(CPodFloat rate, std::int32_t range);

    // ----- Fire at men (ScenFireResolutionEventPersonnel.cpp) -----
    // The weapons of each entry not yet fired are spread over three bands by
    // chance and fire at the men on foot; the kills expected in each band are
    // rounded by chance and all booked at the end. Aimed at a point only, the
    // rounds are fired into the area.
    void ResolveFireAtPersonnel(ScenRealForce& firer, ScenFireTally& tally, std::vector<ScenFiringWeapon>& list,
                                std::int32_t& shots, const ScenFireRanges& ranges, CPodFloat targetFactor,
                                CPodFloat height, std::int32_t& animation, std::int32_t& shellCount,
                                std::int32_t& shellKind);
    struct Bands
    {
        std::int32_t nearCount = 0;
        std::int32_t middleCount = 0;
        std::int32_t farCount = 0;
        std::int32_t Total() const { return nearCount + middleCount + farCount; }
    };
    // Two draws: a quarter of the weapons near and up to a quarter far by
    // rounding, the rest in the middle; bands out of the weapon's reach are
    // emptied.
    static Bands SplitIntoBands(std::int32_t count, std::int32_t personnelRange, const ScenFireRanges& ranges);
    // 1.0 up to 400 square metres a man, falling toward 0.25 beyond.
    static CPodFloat GetDensityFactor(std::int32_t spacing);
    // The men within one burst of three quarters of the radius at the
    // spacing, at least 1.
    static CPodFloat GetMenPerBurst(std::int32_t burstRadius, std::int32_t spacing);
    // The hit chance below which the band's fire may be dropped: 0.05 (0.2
    // for a hand-held anti-tank weapon), 0.025 for a weapon firing faster
    // than its table's rate, halved within 50 m; 0 within 10 m.
    static CPodFloat GetDropThreshold(std::int32_t weaponType, CPodFloat rate, std::int32_t range);
    // The share of hits that kill, falling with the range.
    static CPodFloat GetKillFactor(std::int32_t range);

    // The aftermath: the direct-fire step's, with the personnel firing
    // weighed by the fire factor and its own suppression.
    ScenFireEvent::Firing ApplyAftermath(ScenRealForce& firer, ScenRealForce* target, const ScenFireTally& tally,
                                         CPodFloat fireFactor, const ScenFireRanges& ranges,
                                         std::int32_t vehicleAnimation, std::int32_t personnelAnimation);
    // The suppression the effect adds to the target, weighed by the men on
    // foot, in open vehicles (x 4) and closed crews (x 6); none when the
    // target shows none of them.
    static void Suppress(ScenRealForce& target, const ScenFireTally& tally);
    const ScenFireEvent::Firing& GetLastFiring() const noexcept { return m_lastFiring; }

protected:
    void Perform() override;

private:
    Unread m_unread;
    // Not stored.
    FPDateTime m_now;
    ScenFireEvent::Firing m_lastFiring;
};
