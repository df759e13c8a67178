#pragma once

#include "forces/ScenForceTypes.h"
#include "foundation/FPColor.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

class CPodArchive;
class CPodClass;
class EstabAmmo;
class EstabEquipment;
class EstabForce;
class EstabForceIcon;
class EstabNation;
class EstabService;
class GameAnimForce;
class ScenCommand;
class ScenCommander;
class ScenHumanPlayer;
class ScenSide;
class ScenSideIntel;
class ScenTask;
class ScenWeatherRegion;

// What a real unit and a side's picture of an enemy unit share: the unit's
// establishment, life status, place on the map, footprint, states, head
// count, personal ratings, equipment ratios and supply levels, and the link
// to its map animation. Map drawing, data windows, planners and fire code ask
// every unit through the virtual operations below, so they work alike on a
// real unit and on a picture. The base answers the establishment-scaled
// combat values; a real unit replaces them with its own equipment's.
//
// Setters store, mark the unit modified and notify only where said.
// Notification codes sent with the unit as data:
//   kDeletingCode    as Delete starts;
//   kStatusSetCode   on SetStatus, in an editing document only.
class ScenBaseForce : public CPodPersistent, public FPSubject
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenBaseForce; }
    static constexpr const char* GetStaticClassName() { return "ScenBaseForce"; }

    static constexpr std::int32_t kDeletingCode = 91001;
    static constexpr std::int32_t kStatusSetCode = 91004;

    static constexpr std::int32_t kFireRowCount = 2;
    static constexpr std::int32_t kRangeBandCount = 8;
    // Nothing fires beyond this range.
    static constexpr std::int32_t kMaxFireRange = 3000;
    static constexpr std::int32_t kMaxFatiguePoints = 900;
    static constexpr std::int32_t kFatiguePointsPerUnit = 1000;
    static constexpr CPodFloat kMinMorale = CPodFloat(0.05);
    static constexpr std::int32_t kDefaultFrontage = 300;
    static constexpr std::int32_t kDefaultDepth = 200;

    using BandRow = std::array<std::int16_t, kRangeBandCount>;
    using EquipmentVisitor = std::function<void(EstabEquipment* item, std::int32_t count)>;
    using AmmoVisitor = std::function<void(EstabAmmo* ammo, std::int32_t quantity)>;

    ~ScenBaseForce() override;
    ScenBaseForce(const ScenBaseForce&) = delete;
    ScenBaseForce& operator=(const ScenBaseForce&) = delete;

    // The range band of a distance: 0 under 100 m, then 100, 200, 300, 600,
    // 1100, 1600 and 2100 m and over; -1 beyond kMaxFireRange or below 0.
    static std::int32_t GetRangeBand(std::int32_t range) noexcept;

    // ----- The virtual interface, in its fixed order -----
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Tells the observers (kDeletingCode), clears the establishment
    // reference, marks the unit and takes it out of its database. The object
    // may be destroyed by the call unless the caller holds a counted pointer.
    virtual void Delete();
    virtual bool IsRealForce() const { return false; }
    virtual bool IsIntelForce() const { return false; }
    // The establishment's icon, or the fallback icon without one.
    virtual const EstabForceIcon& GetIcon() const;
    // Copies the name into the buffer, cut short to fit with its terminator;
    // returns the buffer's start (null for an empty buffer).
    virtual char* CopyName(std::span<char> buffer) const = 0;
    virtual std::string GetName() const = 0;
    virtual std::string GetSecondName() const = 0;
    virtual std::string GetHistory() const = 0;
    virtual ScenCommander* GetCommander() const = 0;
    virtual EstabService* GetService() const = 0;
    virtual EstabNation* GetNation() const = 0;
    virtual ScenSide* GetSide() const = 0;
    virtual ScenCommand* GetCommand() const = 0;
    // The current scenario's weather region.
    virtual ScenWeatherRegion* GetWeatherRegion() const;
    virtual std::int32_t GetTaskType() const = 0;
    // Establishment figures scaled by this unit's ratios; 0 (or a row of
    // zeros) without a resolvable establishment or for a row outside 0..1.
    virtual std::int16_t GetAFVArmour() const;
    virtual CPodFloat GetArmourPerAFV() const;
    virtual void GetAPerFirepowerTable(std::int32_t row, BandRow& bands) const;
    virtual std::int16_t GetAPerFirepower(std::int32_t row, std::int32_t range) const;
    virtual void GetAArmFirepowerTable(std::int32_t row, BandRow& bands) const;
    virtual std::int16_t GetAArmFirepower(std::int32_t row, std::int32_t range) const;
    virtual void GetAAirFirepowerTable(std::int32_t row, BandRow& bands) const;
    virtual std::int16_t GetAAirFirepower(std::int32_t row, std::int32_t range) const;
    virtual std::int16_t GetBombardFirepower(std::int32_t row) const;
    virtual CPodFloat GetPositionFactor() const = 0;
    virtual CPodFloat GetStaffQuality() const { return m_staffQuality; }
    virtual std::int32_t GetEquipmentCount(const EstabEquipment* item) const = 0;
    virtual void ForEachEquipment(const EquipmentVisitor& visitor) const = 0;
    virtual std::int32_t GetAFVCount() const = 0;
    virtual std::int32_t GetOtherVehicleCount() const = 0;
    virtual std::int32_t GetHeavyWeaponCount() const = 0;
    virtual std::int32_t GetInfantryWeaponCount() const = 0;
    virtual std::int32_t GetAmmoTotal() const = 0;
    virtual std::int32_t GetAmmoQuantity(const EstabAmmo* ammo) const = 0;
    virtual void ForEachAmmo(const AmmoVisitor& visitor) const = 0;
    virtual CPodFloat GetBasicsQuantity() const = 0;
    virtual CPodFloat GetFuelQuantity() const = 0;
    virtual std::int32_t GetActivityClass() const = 0;
    virtual FPPoint<std::int32_t> GetDisplayLocation() const = 0;
    virtual FPPoint<std::int32_t> GetHeadingPoint() const = 0;
    virtual std::int32_t GetHeadingOctant() const = 0;
    // The colours of the unit's command (GetCommand), black without one.
    virtual FPColor GetPrimaryColour() const;
    virtual FPColor GetSecondaryColour() const;
    virtual std::string GetLabel() const { return GetName(); }
    // The slots a real unit and a picture answer alike, from the members.
    virtual CPodFloat GetPersonnelRatio() const { return m_personnelRatio; }
    virtual CPodFloat GetCohesion() const { return m_cohesion; }
    virtual CPodFloat GetFatigue() const;
    virtual CPodFloat GetMorale() const { return m_morale; }
    virtual std::int32_t GetRoutStatus() const { return m_routStatus; }
    // The compass octant of the unit vector at facing - pi/8.
    virtual std::int32_t GetFacingOctant() const;
    virtual std::int32_t GetDeployment() const { return m_deployment; }
    virtual std::int32_t GetMissionTaskType() const = 0;
    virtual std::int32_t GetLastActivityTaskType() const = 0;
    virtual CPodFloat GetAmmoLevel() const { return m_ammoLevel; }
    virtual CPodFloat GetFuelLevelIfUsed() const = 0;
    virtual CPodFloat GetBasicsLevel() const { return m_basicsLevel; }

    // ----- Establishment -----
    // Null when unset or when it cannot be resolved in the current
    // document's establishment database.
    EstabForce* GetEstab() const;
    void SetEstab(EstabForce* estab);
    const CPodIDPtr<EstabForce>& GetEstabReference() const noexcept { return m_estab; }
    // Counts every change, in any unit, of an establishment or a second
    // superior (and every unit read from a file): what a staff's load is
    // reckoned from beside its op plan's group. A display that keeps a load
    // works it out again when the count moves. No rule of the game reads it.
    static std::uint32_t GetCommandLinksRevision() noexcept
    {
        return s_commandLinksRevision.load(std::memory_order_relaxed);
    }
    bool IsEstabMissing() const;
    // The establishment's movement type, but on foot (1) for a vehicle type
    // when the unit holds no vehicles and is not a base; 1 without one.
    std::int32_t GetMoveType() const;
    // The establishment's bridging count x personnelRatio, integer part in
    // 16 bits; 0 without an establishment.
    std::int16_t GetScaledBridgingCount() const;

    // ----- Derived ratings -----
    // The mean of cohesion, freshness (1 - fatigue), morale, experience and
    // training.
    CPodFloat GetQuality() const;
    // From at quality 0 to to at quality 1.
    CPodFloat ScaleByEfficiency(CPodFloat from, CPodFloat to) const;
    // The mean supply level (fuel counted only where the establishment has
    // fuel-using vehicles); 0 without an establishment.
    CPodFloat GetEfficiency() const;
    // AFV ratio for an armoured unit, heavy-weapon ratio for artillery, else
    // the personnel ratio.
    CPodFloat GetMainStrengthRatio() const;
    // The establishment's second and third figures x personnelRatio.
    std::int16_t GetScaledEstabRating() const;
    CPodFloat GetScaledEstabCount() const;

    // ----- State predicates and seniority -----
    // Without a resolvable establishment a unit is none of these.
    bool IsHQ() const;
    bool IsBase() const;
    bool IsStatic() const;
    bool IsHQOfSize(std::int32_t size) const;
    // The given echelon or a smaller one (a larger size number).
    bool IsHQOfSizeOrSmaller(std::int32_t size) const;
    // The given echelon or a larger one (a smaller size number).
    bool IsHQOfSizeOrLarger(std::int32_t size) const;
    // Artillery support whose establishment reaches 5000 m or more with all
    // its weapons.
    bool IsLongRangeArtillery() const;
    // Moves on wheels or tracks (movement type 2, 4 or 5).
    bool IsVehicleBorne() const;
    // The establishment may bombard and the unit's weapons give bombardment
    // fire with every weapon counted.
    bool CanBombard() const;
    // The intelligence of the unit's side (the one in use, the one being
    // built) and of the enemy side's second; null without the side.
    ScenSideIntel* GetSideIntel() const;
    ScenSideIntel* GetSideIntel2() const;
    ScenSideIntel* GetEnemySideIntel2() const;
    // The human player of the unit's command; null for a computer player.
    ScenHumanPlayer* GetHumanPlayer() const;
    bool IsHumanControlled() const;
    // The one order of seniority: headquarters, then line units, then two
    // bases by their chains, then the larger formation, the higher commander
    // rank and last the lower object ID. Of two distinct units exactly one
    // is senior, and every unit is senior to null; but the chain rule for
    // two bases can disagree with the echelon rule that ranks each of them
    // against a third unit, so the order is not transitive when bases and
    // other units mix: sort with SortBySeniority, never std::sort. A unit
    // without an establishment ranks as neither headquarters nor line unit
    // and below every echelon; one without a commander below every rank.
    bool IsSeniorTo(const ScenBaseForce* other) const;
    // Most senior first. An insertion sort that moves a unit ahead only of
    // those it is senior to: well defined for any input, equal to the order
    // itself where that is transitive, and the same on every machine for the
    // same input order.
    template <class Force>
    static void SortBySeniority(std::vector<Force*>& forces);

    // ----- Members -----
    std::int32_t GetStatus() const noexcept { return m_status; }
    void SetStatus(std::int32_t status);
    bool IsOnMap() const noexcept { return m_status == kScenForceOnMap; }
    std::int32_t GetRemovalReason() const noexcept { return m_removalReason; }
    void SetRemovalReason(std::int32_t reason);
    FPDateTime GetStatusTime() const noexcept { return m_statusTime; }
    void SetStatusTime(FPDateTime time);
    const FPPoint<std::int32_t>& GetLocation() const noexcept { return m_location; }
    // On map or arriving, a real unit stands on the nearest cell its
    // movement type can enter.
    void SetLocation(const FPPoint<std::int32_t>& location);
    CPodFloat GetFacing() const noexcept { return m_facing; }
    void SetFacing(CPodFloat facing);
    CPodFloat GetMoveRate() const noexcept { return m_moveRate; }
    void SetMoveRate(CPodFloat rate);
    void SetDeployment(std::int32_t deployment);
    std::int32_t GetFormation() const noexcept { return m_formation; }
    void SetFormation(std::int32_t formation);
    std::int32_t GetFrontage() const noexcept { return m_frontage; }
    void SetFrontage(std::int32_t frontage);
    std::int32_t GetDepth() const noexcept { return m_depth; }
    void SetDepth(std::int32_t depth);
    // Footprint radius: depth / 2 in road column, else (frontage + depth) / 4.
    std::int32_t GetRadius() const noexcept;
    // Moves frontage and depth one bounded step (50 m, 100 m when the depth
    // shrinks) toward the formation's own size for the unit's men; full
    // spacing is given up in built-up ground but in road column. A unit
    // closing up at its route's end shortens its column toward the Vee
    // depth. routeProgress is kNoRouteProgress without one; the task may be
    // null.
    static constexpr std::int32_t kNoRouteProgress = -9999;
    void AdjustFootprintForTask(std::int32_t formation, bool fullSpacing, std::int32_t routeProgress,
                                ScenTask* task);
    // In-Situ, Unspecified and None count as Vee, and full spacing is given
    // up in built-up ground but in road column.
    void NormaliseFootprintFormation(std::int32_t& formation, bool& fullSpacing) const;
    // The bounded frontage step and the depth step (or a column's close-up
    // near its route's end) toward the targets, for the normalised formation.
    void StepFootprintToward(std::int32_t formation, std::int32_t routeProgress, ScenTask* task,
                             std::int32_t targetFrontage, std::int32_t targetDepth);
    // The sector 0..3 of the other unit seen from this unit's facing (0
    // front, 1 and 2 flanks, 3 rear), and the compass octant 0..7 of the
    // direction to it (0 when both stand on one point).
    std::int32_t GetRelativeBearingSector(const ScenBaseForce& other) const;
    std::int32_t GetDirectionCode(const ScenBaseForce& other) const;
    std::int32_t GetReservedState() const noexcept { return m_reservedState; }
    void SetRoutStatus(std::int32_t routStatus);
    CPodFloat GetStoredStaffQuality() const noexcept { return m_staffQuality; }
    void SetStaffQuality(CPodFloat quality);
    std::int32_t GetPersonnel() const noexcept { return m_personnel; }
    // Also recomputes personnelRatio against the establishment's personnel.
    void SetPersonnel(std::int32_t personnel);
    void SetCohesion(CPodFloat cohesion);
    CPodFloat GetFatiguePoints() const noexcept { return m_fatiguePoints; }
    // Clamped to 0..900.
    void SetFatiguePoints(CPodFloat points);
    // A fraction: x 1000, then clamped to 0..900 points.
    void SetFatigue(CPodFloat fatigue);
    // Clamped to 0.05..1.
    void SetMorale(CPodFloat morale);
    CPodFloat GetExperience() const noexcept { return m_experience; }
    void SetExperience(CPodFloat value);
    CPodFloat GetTraining() const noexcept { return m_training; }
    void SetTraining(CPodFloat value);
    CPodFloat GetFitness() const noexcept { return m_fitness; }
    void SetFitness(CPodFloat value);
    CPodFloat GetAggression() const noexcept { return m_aggression; }
    void SetAggression(CPodFloat value);
    CPodFloat GetStubbornness() const noexcept { return m_stubbornness; }
    void SetStubbornness(CPodFloat value);
    CPodFloat GetAfvRatio() const noexcept { return m_afvRatio; }
    void SetAfvRatio(CPodFloat ratio);
    CPodFloat GetOtherVehicleRatio() const noexcept { return m_otherVehicleRatio; }
    void SetOtherVehicleRatio(CPodFloat ratio);
    CPodFloat GetHeavyWeaponRatio() const noexcept { return m_heavyWeaponRatio; }
    void SetHeavyWeaponRatio(CPodFloat ratio);
    CPodFloat GetInfantryWeaponRatio() const noexcept { return m_infantryWeaponRatio; }
    void SetInfantryWeaponRatio(CPodFloat ratio);
    CPodFloat GetWeaponRatio() const noexcept { return m_weaponRatio; }
    void SetWeaponRatio(CPodFloat ratio);
    void SetAmmoLevel(CPodFloat level);
    CPodFloat GetFuelLevel() const noexcept { return m_fuelLevel; }
    void SetFuelLevel(CPodFloat level);
    void SetBasicsLevel(CPodFloat level);
    CPodFloat GetAmmoStockLevel() const noexcept { return m_ammoStockLevel; }
    void SetAmmoStockLevel(CPodFloat level);
    CPodFloat GetFuelStockLevel() const noexcept { return m_fuelStockLevel; }
    void SetFuelStockLevel(CPodFloat level);
    CPodFloat GetBasicsStockLevel() const noexcept { return m_basicsStockLevel; }
    void SetBasicsStockLevel(CPodFloat level);

    // ----- Animation -----
    // Attached and owned by the animation layer; not stored, not a change
    // of the unit.
    GameAnimForce* GetAnimForce() const noexcept { return m_animForce; }
    void SetAnimForce(GameAnimForce* animForce) noexcept { m_animForce = animForce; }
    bool IsAnimRefreshPending() const noexcept { return m_animRefreshPending; }
    // A pending refresh is also told to the animation object, whose handler
    // then refreshes the unit at the minute's end.
    void SetAnimRefreshPending(bool pending) noexcept;
    // The animation object hears of the unit's next change (its next
    // MarkModified that counts in a display part other than the unseen one);
    // it asks again once it has refreshed the unit. The map's refresh thus
    // visits only the units that changed since it last looked.
    void WatchDisplayChanges() noexcept { m_displayWatched = true; }

    // Where this force's working lies in the per-thread tables that keep it
    // between minutes (ScenForceMemoSlots): its fire cover as an own unit
    // and as a picture of an enemy one, and its sights of other units. Never
    // stored; no result depends on it.
    enum MemoKind : int { kOwnCoverMemo = 0, kEnemyCoverMemo, kSightMemo, kMemoKindCount };
    std::int32_t& MemoSlot(MemoKind kind) const noexcept { return m_memoSlots[static_cast<std::size_t>(kind)]; }

    // ----- What a change means to the unit's display -----
    // The map keeps a display record of every unit and, after each minute,
    // copies again only what changed. A write that says which part of the
    // display it touches counts in that part; a write through the plain
    // MarkModified counts in none, and the record then copies the unit whole.
    // A write counted in a part changes only what that part names: the
    // establishment of a unit changes only through plain writes, its
    // equipment and ammunition through plain writes or writes counted as its
    // stores, and the record keeps what it read of them until one.
    // The counts are no part of the unit's data: they are neither stored nor
    // read by any rule of the game.
    enum DisplayPart : std::int32_t {
        // Read by no part of the display (the threat marks of a minute).
        kDisplayUnseen = 0,
        // Place, motion, condition, strength and supply levels.
        kDisplayState = 1,
        // The current action: the event the unit is carrying out.
        kDisplayActivity = 2,
        // A picture's ageing: its quality and age.
        kDisplayIntelAge = 3,
        // What the unit holds: its equipment counts and the figures worked
        // out from them and its ammunition (counts, ratios, fire tables).
        kDisplayStores = 4,
        // The events queued for the unit (its orders waiting among them).
        kDisplayQueue = 5,
        kDisplayPartCount = 6
    };
    // Every change of the unit: counted for the next save and, while the
    // animation object watches, told to it (once until it watches again).
    void MarkModified() noexcept
    {
        CPodPersistent::MarkModified();
        if (m_displayWatched)
            NoteWatchedChange();
    }
    void MarkModified(DisplayPart part) noexcept
    {
        // A change no part of the display reads is not worth telling.
        if (part == kDisplayUnseen)
            CPodPersistent::MarkModified();
        else
            MarkModified();
        ++m_displayChanges[static_cast<std::size_t>(part)];
    }
    std::uint32_t GetDisplayChangeCount(DisplayPart part) const noexcept
    {
        return m_displayChanges[static_cast<std::size_t>(part)];
    }

    // The tests fill and read members that only later game code sets.
    friend class ScenForceTestAccess;

protected:
    ScenBaseForce();

    // Copies the text into the buffer, cut short to fit with its terminator.
    static char* CopyText(const std::string& text, std::span<char> buffer);

    // Reads one enumeration byte and fails the archive for a value outside
    // 0..count-1; storing writes the low byte.
    static void SerializeEnumeration(CPodArchive& archive, std::int32_t& value, std::int32_t count);

    // Seniority with the depth of the base comparisons it sits in, so that
    // looping chains of damaged data end.
    bool IsSeniorToAtDepth(const ScenBaseForce* other, std::int32_t depth) const;
    // The commander's rank widened so that a unit without one ranks lowest.
    std::int64_t GetSeniorityRank() const;


private:
    // A force's place, footprint or status may have changed: the sides' filings of
    // known enemies and, for a real unit, the scenario's area index are told.
    void NoteFootprintChanged();
    // The establishment's figure of a row x ratio, integer part in 16 bits.
    static std::int16_t ScaleFigure(std::int32_t figure, CPodFloat ratio);
    void ScaleTableRow(const BandRow& estabRow, BandRow& bands) const;

    CPodIDPtr<EstabForce> m_estab;
    std::int32_t m_status = kScenForceInactive;
    std::int32_t m_removalReason = kScenRemovalNone;
    FPDateTime m_statusTime;
    FPPoint<std::int32_t> m_location;
    CPodFloat m_facing;
    CPodFloat m_moveRate;
    std::int32_t m_deployment = kScenDeploymentDeployed;
    std::int32_t m_formation = kScenFormationNone;
    std::int32_t m_frontage = kDefaultFrontage;
    std::int32_t m_depth = kDefaultDepth;
    std::int32_t m_reservedState = 0;
    std::int32_t m_routStatus = kScenRoutNormal;
    CPodFloat m_staffQuality = CPodFloat(1);
    std::int32_t m_personnel = 0;
    CPodFloat m_personnelRatio = CPodFloat(1);
    CPodFloat m_cohesion = CPodFloat(1);
    CPodFloat m_fatiguePoints;
    CPodFloat m_morale = CPodFloat(0.5);
    CPodFloat m_experience = CPodFloat(0.5);
    CPodFloat m_training = CPodFloat(0.5);
    CPodFloat m_fitness = CPodFloat(0.5);
    CPodFloat m_aggression = CPodFloat(0.5);
    CPodFloat m_stubbornness = CPodFloat(0.5);
    CPodFloat m_afvRatio;
    CPodFloat m_otherVehicleRatio;
    CPodFloat m_heavyWeaponRatio;
    CPodFloat m_infantryWeaponRatio;
    CPodFloat m_weaponRatio;
    CPodFloat m_ammoLevel;
    CPodFloat m_fuelLevel;
    CPodFloat m_basicsLevel;
    CPodFloat m_ammoStockLevel = CPodFloat(1);
    CPodFloat m_fuelStockLevel = CPodFloat(1);
    CPodFloat m_basicsStockLevel = CPodFloat(1);
    GameAnimForce* m_animForce = nullptr;
    bool m_animRefreshPending = true;
    mutable std::array<std::int32_t, kMemoKindCount> m_memoSlots{-1, -1, -1};
    std::array<std::uint32_t, kDisplayPartCount> m_displayChanges{};

protected:
    static void NoteCommandLinksChanged() noexcept
    {
        s_commandLinksRevision.fetch_add(1, std::memory_order_relaxed);
    }

private:
    static inline std::atomic<std::uint32_t> s_commandLinksRevision{0};
    // The animation object waits to hear of the next change (never stored,
    // never read by a rule).
    bool m_displayWatched = false;
    void NoteWatchedChange() noexcept;
};

template <class Force>
void ScenBaseForce::SortBySeniority(std::vector<Force*>& forces)
{
    for (std::size_t i = 1; i < forces.size(); ++i) {
        Force* force = forces[i];
        std::size_t place = i;
        while (place > 0 && force->IsSeniorTo(forces[place - 1])) {
            forces[place] = forces[place - 1];
            --place;
        }
        forces[place] = force;
    }
}

// The compass octant 0..7 of the unit vector at the angle (radians).
std::int32_t GetOctantOfAngle(CPodFloat angle);
