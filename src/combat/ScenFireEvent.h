#pragma once

#include "combat/ScenFireRanges.h"
#include "combat/ScenFireTally.h"
#include "combat/ScenFiringWeapon.h"
#include "combat/ScenTargetedTaskEvent.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"

#include <array>
#include <cstdint>
#include <vector>

class EstabAmmo;
class EstabEquipmentSize;
class EstabVehicle;
class EstabWeapon;
class ScenRealForce;
class ScenTask;
class VectorVehicleTarget;

// One step of direct fire by the unit heading a fire task, at an enemy unit
// or only at a point. The whole fire is resolved at once: the firer's and
// the target's factors, the ranges, the weapons that can fire, the fire at
// the target's vehicles and at its personnel, then the aftermath on the
// target (recount, casualty effects, incoming fire, suppression, its
// destruction and the reports).
class ScenFireEvent final : public ScenTargetedTaskEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenFireEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenFireEvent"; }
    static constexpr std::int32_t kEventType = 7;
    static constexpr std::int32_t kGroupCount = 3;

    ScenFireEvent();

    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return kEventType; }
    // 0.6 by the task's rate of fire: x 0.75 slow, x 1.25 rapid.
    CPodFloat GetExertionFactor() const override;
    static CPodFloat GetExertionForTask(const ScenTask* task);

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
    // The firer's temper in holding fire: aggression and condition lower it,
    // training and experience raise it; clamped to 0.7 .. 1.3.
    static CPodFloat GetHoldFireTemper(const ScenRealForce& firer);
    // Assaulting units hold fire least, those firing or holding ground less.
    static CPodFloat GetHoldFireTaskFactor(const ScenRealForce& firer);
    // 1.25 for a firer well above the point, down to 0.75 well below it.
    static CPodFloat GetElevationFactor(const FPPoint<std::int32_t>& from, const FPPoint<std::int32_t>& to);
    static CPodFloat GetRoutVehicleFactor(std::int32_t routStatus);
    static CPodFloat GetRoutPersonnelFactor(std::int32_t routStatus);
    static std::int32_t GetMaxVehicleRange(std::vector<ScenFiringWeapon> list);
    static std::int32_t GetMaxPersonnelRange(std::vector<ScenFiringWeapon> list);
    // The shots of the firer's men at the factor: the whole part of the product.
    static std::int32_t GetShots(std::int32_t personnel, CPodFloat fireFactor);

    // What a direct-fire step works out before its fire computations.
    struct StepFrame
    {
        ScenRealForce* firer = nullptr;
        ScenRealForce* target = nullptr;
        FPDateTime now;
        std::int32_t sectorOfTarget = 0;
        std::int32_t sectorOfFirer = 0;
        CPodFloat fireFactor;
        CPodFloat targetFactor = CPodFloat(1);
        ScenFireTally tally;
        ScenFireRanges ranges;
        std::vector<ScenFiringWeapon> list;
        std::int32_t shots = 0;
    };
    // The start of a direct-fire step by the unit heading the event's task
    // at the target (or only at the point): the step's time, a target off the
    // map forgotten (the event is marked modified), the firer's and the
    // target's factors, the ranges, the target's exposure, the firing weapons
    // and the shots. False when there is nothing to fire with (the firer is
    // then shown not firing) or no firer at all (the time is then not set).
    static bool BeginStep(ScenTaskEvent& event, CPodIDPtr<ScenRealForce>& targetReference,
                          const FPPoint<std::int32_t>& targetPoint, StepFrame& frame, FPDateTime& stepTime);

    // ----- Fire against vehicles (ScenFireEventVehicles.cpp) -----
    // Fires the firer's weapons at the target's exposed fighting vehicles:
    // which vehicle each shot goes for, its rounds, hit chance, the face hit,
    // penetration and knock-out, then the losses of vehicles and crews. The
    // vehicles-engaged flag tells only whether the last entry holding
    // anti-armour ammunition fired a round.
    void FireAtVehicles(ScenRealForce& firer, ScenFireTally& tally, std::vector<ScenFiringWeapon>& list,
                        std::int32_t& shots, const ScenFireRanges& ranges, std::int32_t sectorOfFirer,
                        CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout, std::int32_t& animation);
    // 1.0 in the open and the target factor's share of the way to 1.0 in
    // cover (three quarters) while the farthest range is within 300 m; the
    // target factor beyond.
    static CPodFloat GetCloseRangeExposure(CPodFloat targetFactor, bool covered, const ScenFireRanges& ranges);
    // The target's exposed fighting vehicles, one entry each.
    static void BuildVehicleTargets(const ScenRealForce* target, CPodFloat exposure, VectorVehicleTarget& vector);
    // Each entry's threat to the firer at the range, as the firer judges it.
    static void AssessTargetThreats(VectorVehicleTarget& vector, const ScenRealForce& firer, std::int32_t typical);
    // The firer's misjudgement factor: exact (no draw) for a fully skilled
    // firer, else a draw between 0.5 + q / 2 and 2 - q.
    static CPodFloat DrawMisjudgement(const ScenRealForce& firer);
    // Each live entry's harm from the weapon at the range, as judged.
    static void AssessTargetEffects(VectorVehicleTarget& vector, const ScenRealForce& firer, const EstabWeapon& weapon,
                                    std::int32_t range, std::int32_t sectorOfFirer);
    // The armour the vehicle turns to fire from the sector: the side within
    // 25 m, else front, side or rear by the sector; never the top.
    static CPodFloat GetFacingArmour(const EstabVehicle& vehicle, std::int32_t sectorOfFirer, std::int32_t range);
    // The entry a shot goes for: the only one without a draw, else one draw
    // over the weights (threat mostly, effect a little).
    static std::int32_t ChooseVehicleTarget(VectorVehicleTarget& vector);
    // Stably sorted by anti-armour fire value at the range, best first.
    void SortWeaponsForVehicleFire(std::vector<ScenFiringWeapon>& list, std::int32_t typical) const;
    // One draw: the range of a shot between the nearest, typical and
    // farthest by how the two units move.
    static std::int32_t DrawShotRange(const ScenRealForce& firer, const ScenRealForce* target,
                                      const ScenFireRanges& ranges);
    // One draw: the face hit (0 front, 1 side, 2 rear); a steady target
    // crew keeps its front to the firer.
    static std::int32_t DrawHitFacing(const ScenRealForce* target, std::int32_t sectorOfFirer, std::int32_t range);
    // 0.67 .. 1.33 by the silhouette of the face against a reference.
    static CPodFloat GetSizeFactor(const EstabEquipmentSize& size, std::int32_t face);
    // 0.67 .. 1.33 by the face's area against the reference area of a side
    // or of an end.
    static CPodFloat GetSilhouetteFactor(const EstabEquipmentSize& size, std::int32_t face, CPodFloat sideArea,
                                         CPodFloat endArea);
    // The ground's effect doubled, raised further within 100 m in open ground.
    static CPodFloat GetTerrainHitFactor(CPodFloat effect, std::int32_t range, bool builtUp);
    // The ground's effect raised within 100 m in open ground: x 1.75 within
    // 10 m, then x 1.5 within 50 m, else x 1.33; never above 1.0.
    static CPodFloat RaiseAtCloseRange(CPodFloat effect, std::int32_t range, bool builtUp);
    // A target on the move is harder to hit: the low value above 16 km/h,
    // rising to 1.0 at a standstill.
    static CPodFloat GetMotionFactor(CPodFloat speed, CPodFloat low);
    // One draw: a range from the first to the second, never below 0.
    static std::int32_t DrawRangeFrom(std::int32_t from, std::int32_t to);
    // The share of a weapon's crew that the free men can give it.
    static CPodFloat GetMannedShare(std::int32_t crew, std::int32_t shots);
    // An entry's weapon as it fires at vehicles.
    struct VehicleEntry
    {
        const EstabWeapon* weapon = nullptr;
        std::int32_t type = 0;
        CPodFloat reliability;
        std::int32_t crew = 0;
        const EstabAmmo* ammo = nullptr;
        // Rounds of the ammunition the firer holds.
        std::int32_t available = 0;
        // Rounds a weapon fires at the fire-rate level chosen for the entry.
        CPodFloat rate;
    };
    // False, leaving the entry untouched, for an entry without a weapon or
    // whose weapon has no anti-armour ammunition or the firer none of it.
    static bool PrepareVehicleEntry(const ScenFiringWeapon& entry, const ScenRealForce& firer, const ScenTask* task,
                                    const ScenRealForce* target, const FPPoint<std::int32_t>& location,
                                    VehicleEntry& out);
    // A hand-held anti-tank weapon fires one round a shot, and no weapon
    // more than the rounds left.
    static std::int32_t CapRounds(std::int32_t rounds, std::int32_t weaponType, std::int32_t available);
    // The rounds off the firer's ammunition and, for a single-shot weapon,
    // as many of the weapons.
    static void ChargeRounds(ScenRealForce& firer, const EstabWeapon& weapon, const EstabAmmo* ammo,
                             std::int32_t used);
    // An entry that fired rounds at vehicles: the charge, its rounds fired
    // and the gun firing shown.
    static void ChargeVehicleFire(ScenRealForce& firer, ScenFiringWeapon& entry, const EstabAmmo* ammo,
                                  std::int32_t used, std::int32_t& animation);
    // How the crews of knocked-out vehicles are lost: the direct-fire step
    // draws a share of the crew and books the kills by weapon and the riders
    // left on the tally; the fire steps of files lose 1 to the crew
    // uniformly, by vehicle only.
    enum class VehicleLossRule
    {
        kDirectFire,
        kResolution,
    };
    // Each knocked-out vehicle once off the target and on the loss count of
    // the side that fought it, with its crew and riders.
    static void TakeVehicleLosses(ScenRealForce& target, ScenFireTally& tally, const VectorVehicleTarget& vector,
                                  VehicleLossRule rule);
    // The riders of an open-topped vehicle of a mounted target lost with it:
    // one draw, at least one and at most its capacity, never more than the
    // riders left; 0 without a draw when the vehicle carries none.
    static std::int32_t DrawRidersLost(const EstabVehicle& vehicle, const ScenRealForce& target, std::int32_t riders,
                                       std::int32_t& ridersLost);
    // The chance a crew holds fire for a shot not worth its ammunition.
    static CPodFloat GetHoldFireChance(const EstabWeapon& weapon, CPodFloat hitChance, std::int32_t rounds,
                                      std::int32_t range, CPodFloat armour, const ScenRealForce& firer,
                                      std::int32_t count);
    // A hand-held anti-tank weapon's accuracy at the range when estab
    // accuracies are reduced; 1.0 for any other weapon.
    static CPodFloat GetRPGAccuracyFactor(const ScenFiringWeapon& entry, std::int32_t range);
    // The chance a hit knocks the vehicle out: 0 when it does not pierce the
    // armour, else 0.2 .. 0.8 by the margin (0.8 from twice the armour) times
    // q, 0.75 .. 1.25 by how readily the vehicle burns (q is set then).
    static CPodFloat GetKillChance(CPodFloat penetration, CPodFloat armour, CPodFloat ronsonability, CPodFloat& q);
    // The same with the chance at the smallest margin given.
    static CPodFloat GetKillChance(CPodFloat penetration, CPodFloat armour, CPodFloat ronsonability, CPodFloat& q,
                                   CPodFloat smallMargin);
    // 1.0 at range 0 down to 0.25 at the target's visibility range and
    // beyond; 0.25 when the target sees nothing at all.
    static CPodFloat GetVisibilityFactor(std::int32_t range, std::int32_t visibility);
    // The share of a knocked-out vehicle's crew lost for the draw.
    static CPodFloat GetCrewCasualtyFraction(CPodFloat draw);

    // ----- Fire against personnel and weapons (ScenFireEventPersonnel.cpp) -----
    // Fires the entries that have not fired yet at the target's men in three
    // depth groups (or, aimed at a point only, their suppressive rounds).
    // The personnel-engaged flag tells only whether the last entry reaching
    // the firing stage fired a round.
    void FireAtPersonnel(ScenRealForce& firer, std::int32_t sectorOfTarget, ScenFireTally& tally,
                         std::vector<ScenFiringWeapon>& list, std::int32_t& shots, const ScenFireRanges& ranges,
                         std::int32_t sectorOfFirer, CPodFloat targetFactor, CPodFloat elevation, CPodFloat rout,
                         std::int32_t& animation, std::int32_t& shellCount, std::int32_t& shellKind);
    // 1.0 (halfway from the target factor to 1.0 in cover) while the
    // farthest range is within 200 m; the target factor beyond.
    static CPodFloat GetPersonnelExposure(CPodFloat targetFactor, bool covered, const ScenFireRanges& ranges);
    // 20, 50 and 30 % of the exposed men, near to far.
    void SplitTargetIntoGroups(const ScenFireTally& tally, CPodFloat exposure);
    const ScenFireTally& GetFireGroup(std::int32_t index) const { return m_fireGroups.at(static_cast<std::size_t>(index)); }
    void SetFireGroup(std::int32_t index, const ScenFireTally& group) { m_fireGroups.at(static_cast<std::size_t>(index)) = group; }
    // Stably sorted by anti-personnel fire value at the range, best first.
    void PreparePersonnelWeapons(std::vector<ScenFiringWeapon>& list, std::int32_t typical) const;
    // Gives each entry its key for the fire table (the entry's fire value at
    // the range and chosen rate; 0 without ammunition for it) and sorts
    // stably by it, best first.
    void SortWeaponsByFireValue(std::vector<ScenFiringWeapon>& list, std::int32_t typical, std::int32_t table,
                                std::int32_t mode) const;
    // One to three draws: a range in each group's stretch.
    void SetGroupRanges(const ScenFireRanges& ranges);
    std::int32_t GetGroupRange(std::int32_t index) const { return m_groupRanges.at(static_cast<std::size_t>(index)); }
    void SetGroupRange(std::int32_t index, std::int32_t range) { m_groupRanges.at(static_cast<std::size_t>(index)) = range; }
    // Both footprints' radii; 99999 without a target.
    std::int32_t GetCombinedRadius() const;
    std::int32_t GetCombinedRadius(const ScenRealForce& firer) const;
    static std::int32_t GetFootprintRadius(const ScenRealForce& firer, const ScenRealForce* target);
    // 1.2 for small arms at a target within its footprint and 25 m.
    CPodFloat GetCloseRangeFactor(const ScenRealForce& firer, std::int32_t weaponType) const;
    static std::int32_t GetRoundsAvailable(const ScenFiringWeapon& entry, const ScenRealForce& firer);
    // Crews the entry's weapons from the pool; one draw when it runs short.
    static void ManWeapons(ScenFiringWeapon& entry, std::int32_t& pool);
    // One draw per weapon: its band by the firer's formation and the
    // target's sector; bands out of the weapon's reach are emptied.
    static void SplitWeaponsIntoBands(const ScenRealForce& firer, std::int32_t sectorOfTarget, ScenFiringWeapon& entry,
                                      const ScenFireRanges& ranges);
    // The rounds the band's working weapons fire at a group of the men.
    std::int32_t GetRoundsAtGroup(std::int32_t group, std::int32_t men, const ScenRealForce& firer,
                                  ScenFiringWeapon& entry, CPodFloat quality) const;
    static CPodFloat GetPersonnelTerrainFactor(std::int32_t range, CPodFloat effect, bool builtUp);
    struct GroupFactors
    {
        CPodFloat density;
        CPodFloat menPerRound;
        CPodFloat suppressionPerRound;
    };
    // The target's spacing against the reference, raised at point-blank
    // range, and the men one round's burst reaches.
    GroupFactors GetGroupFactors(const ScenFireTally& group, const ScenFiringWeapon& entry, std::int32_t range) const;
    static CPodFloat GetPersonnelHoldFireChance(const EstabWeapon& weapon, CPodFloat hitChance, std::int32_t shots,
                                                std::int32_t range, const ScenRealForce& firer, std::int32_t active);
    static CPodFloat GetSmallArmsAccuracyFactor(const ScenFiringWeapon& entry, std::int32_t range);
    // An entry that fired used rounds of the available: its ammunition, its
    // single-shot weapons (as many left as rounds), its rounds fired, the
    // heavy-shell tally and the animation kind.
    static void ChargePersonnelFire(ScenRealForce& firer, ScenFiringWeapon& entry, std::int32_t available,
                                    std::int32_t used, std::int32_t& animation, std::int32_t& shellCount,
                                    std::int32_t& shellKind);
    // The rounds an entry fired at men: its rounds fired, the heavy-shell
    // tally and the animation kind.
    static void RecordPersonnelRounds(ScenFiringWeapon& entry, std::int32_t used, std::int32_t& animation,
                                      std::int32_t& shellCount, std::int32_t& shellKind);
    // Two draws a shot: the man aimed at, then the hit; a man hit twice
    // counts once.
    static std::int32_t CountCasualties(CPodFloat hitChance, std::int32_t shots, std::int32_t men);
    // The personnel firing kind once the weapon has fired, by its rank.
    static std::int32_t GetNextAnimationKind(std::int32_t current, const EstabWeapon& weapon);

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

    // ----- The aftermath's parts, shared by the direct-fire steps -----
    // The target's recount and the effects of its losses on it.
    static void ApplyLossEffects(ScenRealForce& target, const ScenFireTally& tally);
    // The incoming fire the target records and the one firing shown: the
    // anti-armour firing when vehicles were engaged, else the personnel
    // firing, its firepower weighed by the effect.
    static Firing RecordIncomingFire(ScenRealForce& firer, ScenRealForce* target, const ScenFireTally& tally,
                                     CPodFloat fireFactor, CPodFloat personnelEffect, const ScenFireRanges& ranges,
                                     std::int32_t vehicleAnimation, std::int32_t personnelAnimation, FPDateTime now);
    // Adds the suppression, weighed by the target's nerve (from the low
    // value for the most aggressive up to 1.25) and its ground (from the low
    // value in the open up to 1.0), to the target's own; at most 0.75 in
    // cover and 0.9 in the open.
    static void AddSuppression(ScenRealForce& target, CPodFloat suppression, CPodFloat nerveLow, CPodFloat coverLow);
    // A target left without men is destroyed, and the players are told.
    static void DestroyIfWipedOut(ScenRealForce& firer, ScenRealForce& target, FPDateTime now);
    // The tracer of the firing shown, from the firer to the point.
    static void ShowFiring(const Firing& shown, const ScenRealForce& firer, const FPPoint<std::int32_t>& point);

protected:
    void Perform() override;

private:
    // Not stored.
    FPDateTime m_stepTime;
    CPodFloat m_referenceDensity;
    std::int32_t m_lastGroupIndex = kGroupCount - 1;
    std::array<ScenFireTally, kGroupCount> m_fireGroups{};
    std::array<std::int32_t, kGroupCount> m_groupRanges{};
    Firing m_lastFiring;
};
