#pragma once

#include "forces/ScenBaseForce.h"
#include "forces/ScenResupplyRecord.h"
#include "forces/ScenUnitAmmo.h"
#include "forces/ScenUnitEquipment.h"
#include "foundation/FPDuration.h"
#include "intel/FPRouteOutput.h"
#include "intel/ScenVisibleThreats.h"
#include "intel/UnitActionHistory.h"
#include "planning/SOPLastActionedTimes.h"
#include "planning/ScenPlanScheduling.h"
#include "planning/ScenPlanSlippage.h"
#include "pod/CPodVector.h"
#include "supply/ScenDepot.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class EstabAmmo;
class EstabWeapon;
struct FireTarget;
struct ScenFireRanges;
struct ScenFireTally;
struct ScenFiringWeapon;
struct ScenBlastEffect;
struct WeaponCount;
class VectorVehicleTarget;
class EstabEquipment;
class ScenEvent;
class ScenForceGroup;
struct ScenForceInArea;
class ScenIntelEnemyForce;
class ScenMissionPlan;
class ScenOpPlan;
class ScenReassessTaskEvent;
class ScenReceiveOrdersEvent;
class ScenSupplyEntryPoint;
class ScenDump;
class EstabVehicle;
class ScenTask;

// The simulated unit: a headquarters, line, support, base or static unit of
// a side, with everything the simulation keeps about it between minutes and
// across a save: names, chain of command, current task, plan and events,
// equipment and ammunition with the counts and firepower derived from them,
// supplies, time stamps of recent happenings, tallies of the fire it took,
// and its owned records (depot, route, standing-procedure times, action
// history, planner, plan slippage, threat list).
//
// Links read from a file (superiors, subordinates) may form loops in damaged
// data; every walk over them is bounded (ForEachSuperior, CollectSubtree).
class ScenRealForce : public ScenBaseForce
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenRealForce; }
    static constexpr const char* GetStaticClassName() { return "ScenRealForce"; }

    // Sent to the unit's own command when its second name changes.
    static constexpr std::int32_t kCommandForceRenamedCode = 8002;
    // No chain of command is deeper; a walk that gets further has met a loop.
    static constexpr std::int32_t kMaxCommandDepth = 100;
    static constexpr std::int32_t kThreatFlagCount = 4;
    // The task type that stands for none.
    static constexpr std::int32_t kBlankTaskType = 26;
    static constexpr std::int32_t kOctantCount = 8;
    static constexpr const char* kStaticSuffix = " 'static'";
    static constexpr const char* kDefaultHistoryText = "No unit history available.";

    // Action numbers the time setters record in the action history.
    static constexpr std::int32_t kActionFired = 13;
    static constexpr std::int32_t kActionHit = 14;
    static constexpr std::int32_t kActionBombarded = 15;
    static constexpr std::int32_t kActionAirStruck = 16;
    static constexpr std::int32_t kActionHalted = 35;

    ScenRealForce();
    ~ScenRealForce() override;

    // ----- The virtual interface (see ScenBaseForce for the order) -----
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Removes the unit and everything that exists only for it, so that no
    // object refers to it afterwards: its side's lists, the enemy's picture
    // of it, reinforcement schedules, its player's reports about it, its
    // commander, plan, events, command (when it heads it), supply links,
    // subordinates (each once, even in looping data), equipment and every
    // force group's node of it; then the base Delete.
    void Delete() override;
    bool IsRealForce() const override { return true; }
    char* CopyName(std::span<char> buffer) const override;
    std::string GetName() const override { return m_name; }
    std::string GetSecondName() const override { return m_secondName; }
    std::string GetHistory() const override { return m_history; }
    ScenCommander* GetCommander() const override;
    EstabService* GetService() const override;
    EstabNation* GetNation() const override;
    ScenSide* GetSide() const override;
    ScenCommand* GetCommand() const override;
    // The type of the current task; Blank without one.
    std::int32_t GetTaskType() const override;
    std::int16_t GetAFVArmour() const override;
    CPodFloat GetArmourPerAFV() const override;
    void GetAPerFirepowerTable(std::int32_t row, BandRow& bands) const override;
    std::int16_t GetAPerFirepower(std::int32_t row, std::int32_t range) const override;
    void GetAArmFirepowerTable(std::int32_t row, BandRow& bands) const override;
    std::int16_t GetAArmFirepower(std::int32_t row, std::int32_t range) const override;
    void GetAAirFirepowerTable(std::int32_t row, BandRow& bands) const override;
    std::int16_t GetAAirFirepower(std::int32_t row, std::int32_t range) const override;
    std::int16_t GetBombardFirepower(std::int32_t row) const override;
    // 1.5 entrenched, 2.5 fortified, else 1, x the establishment's factor x
    // the editor factor, clamped to 0..1.
    CPodFloat GetPositionFactor() const override;
    std::int32_t GetEquipmentCount(const EstabEquipment* item) const override;
    void ForEachEquipment(const EquipmentVisitor& visitor) const override;
    std::int32_t GetAFVCount() const override { return m_afvCount; }
    std::int32_t GetOtherVehicleCount() const override { return m_otherVehicleCount; }
    std::int32_t GetHeavyWeaponCount() const override { return m_heavyWeaponCount; }
    std::int32_t GetInfantryWeaponCount() const override { return m_infantryWeaponCount; }
    std::int32_t GetAmmoTotal() const override { return m_ammoTotal; }
    std::int32_t GetAmmoQuantity(const EstabAmmo* ammo) const override;
    void ForEachAmmo(const AmmoVisitor& visitor) const override;
    CPodFloat GetBasicsQuantity() const override { return m_basicsQuantity; }
    CPodFloat GetFuelQuantity() const override { return m_fuelQuantity; }
    // 2 without a current event; 1 firing or bombarding; 0 moving; else 2.
    std::int32_t GetActivityClass() const override;
    FPPoint<std::int32_t> GetDisplayLocation() const override { return GetLocation(); }
    // Where the unit is heading: its location while no move step says otherwise.
    FPPoint<std::int32_t> GetHeadingPoint() const override;
    std::int32_t GetHeadingOctant() const override;
    // The type of the mission task above the current task; Blank without a
    // task and for a Hold mission.
    std::int32_t GetMissionTaskType() const override;
    std::int32_t GetLastActivityTaskType() const override;
    // The fuel level; -1 when the establishment carries no fuel.
    CPodFloat GetFuelLevelIfUsed() const override;
    virtual ScenRealForce* GetSecondSuperior() const;
    virtual std::int32_t GetFuelVehicleCount() const { return m_fuelVehicleCount; }
    virtual std::int32_t GetIndirectAmmoHeld() const { return m_indirectAmmoHeld; }

    // ----- Names -----
    void SetName(const std::string& name);
    // A static unit's second name ends with kStaticSuffix. When the unit
    // heads its own command, the command hears kCommandForceRenamedCode.
    void SetSecondName(const std::string& text);
    void SetHistory(const std::string& history);

    // ----- References -----
    ScenIntelEnemyForce* GetEnemyPicture() const;
    void SetEnemyPicture(ScenIntelEnemyForce* picture);
    void SetCommander(ScenCommander* commander);
    void SetSide(ScenSide* side);
    void SetCommand(ScenCommand* command);
    ScenTask* GetTask() const;
    // The references themselves (task, plan, superior): whether one still
    // names the object it named is told without reading the object.
    const CPodIDPtr<ScenTask>& GetTaskReference() const noexcept { return m_task; }
    const CPodIDPtr<ScenOpPlan>& GetOpPlanReference() const noexcept { return m_opPlan; }
    const CPodIDPtr<ScenRealForce>& GetSuperiorReference() const noexcept { return m_superior; }
    // The old task's event and the unit's current event go first (not when
    // the task is the one the unit has).
    void SetTask(ScenTask* task);
    ScenOpPlan* GetOpPlan() const;
    // How readily the unit calls for fire on an attack of little worth; no
    // unit leans more or less than another yet.
    CPodFloat GetAttackWeightFactor() const noexcept { return CPodFloat(1); }
    void SetOpPlan(ScenOpPlan* plan);
    ScenEvent* GetCurrentEvent() const;
    // The reference itself: whether it still names the object it named is
    // told without reading the object.
    const CPodIDPtr<ScenEvent>& GetCurrentEventReference() const noexcept { return m_currentEvent; }
    // Records the type of the event it replaces and cancels that event
    // unless it is executing now.
    void SetCurrentEvent(ScenEvent* event);
    std::int32_t GetLastEventType() const noexcept { return m_lastEventType; }
    const CPodVector<CPodIDPtr<ScenEvent>>& GetEvents() const noexcept { return m_events; }
    // The queued events: append; remove the first reference (marking the
    // unit only when there was one); membership.
    void AddEvent(ScenEvent* event);
    void RemoveEvent(ScenEvent* event);
    bool HasQueuedEvent(const ScenEvent* event) const;
    ScenRealForce* GetSuperior() const;
    // A new superior whose own superior is this unit loses it: no two units
    // are each other's superior.
    void SetSuperior(ScenRealForce* superior);
    void SetSecondSuperior(ScenRealForce* superior);
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetSubordinates() const noexcept { return m_subordinates; }
    // Appends the unit unless it is listed.
    void AddSubordinate(ScenRealForce* unit);
    // The unit loses its superior (and this unit as its second superior) and
    // leaves the list.
    void RemoveSubordinate(ScenRealForce* unit);
    ScenRealForce* GetUnitAhead() const;
    void SetUnitAhead(ScenRealForce* unit);
    ScenRealForce* GetBase() const;
    void SetBase(ScenRealForce* base);
    ScenSupplyEntryPoint* GetSupplyEntryPoint() const;
    void SetSupplyEntryPoint(ScenSupplyEntryPoint* entryPoint);

    // Calls visitor with the superior, its superior and so on, until it
    // answers true, the chain ends, a unit comes round again or the chain
    // grows deeper than kMaxCommandDepth.
    void ForEachSuperior(const std::function<bool(ScenRealForce*)>& visitor) const;
    // Every unit below this one, breadth first in list order, each once.
    std::vector<ScenRealForce*> CollectSubtree() const;

    // ----- Equipment, ammunition and derived members -----
    const CPodVector<ScenUnitEquipment>& GetEquipment() const noexcept { return m_equipment; }
    void SetEquipment(const CPodVector<ScenUnitEquipment>& equipment);
    const CPodVector<ScenUnitAmmo>& GetAmmo() const noexcept { return m_ammo; }
    void SetAmmo(const CPodVector<ScenUnitAmmo>& ammo);
    std::int32_t GetBridgeCount() const noexcept { return m_bridgeCount; }
    // Stores max(0, n), and 0 while the scaled bridging count is not above 0.
    void SetBridgeCount(std::int32_t count);
    std::int32_t GetBombardMinRange(std::int32_t row) const noexcept;
    std::int32_t GetBombardMaxRange(std::int32_t row) const noexcept;
    std::int32_t GetBombardWeaponCount() const noexcept { return m_bombardWeaponCount; }
    CPodFloat GetIndirectAmmoRatio() const noexcept { return m_indirectAmmoRatio; }
    // Rebuilds every count, ratio, table and bombardment figure derived from
    // the equipment and ammunition lists. Counts and sums that data could
    // push past their type are added in 64 bits and saturated.
    void RecomputeEquipment();
    // RecomputeEquipment only when what it reads (the equipment and the
    // ammunition held, the personnel, the establishment) differs from what
    // its last run read: every unit's figures are asked for every minute,
    // and most units hold the same from one minute to the next. A loss, a
    // resupply or a detachment changes what is held, and so brings the next
    // refresh to recompute. True when it recomputed.
    bool RefreshEquipment();
    // Elements held over the establishment's; 0 without one.
    CPodFloat GetEquipmentRatio() const;
    // Personnel + AFVs + other vehicles + heavy weapons.
    std::int32_t GetElementCount() const;
    // The weapons held (items of any weapon type, and weapon sub-items of
    // the small arm, mortar, gun and rocket types) over the establishment's
    // four weapon counts; 0 without an establishment or weapons in it.
    CPodFloat ComputeLegacyWeaponRatio() const;

    // ----- Establishment check and combat power -----
    // Makes sure the establishment and every equipment item resolve, then
    // rebuilds personnel, stocks, equipment and ammunition from the
    // establishment. A broken unit loses its establishment, stocks and lists;
    // with an error list it takes its side's default establishment (when the
    // side has one) and the list gets a line; without a list the load ends
    // with a beep and a GameStartupException.
    void CheckEstab(std::vector<std::string>* errors);
    // Firepower at close range (the best of half the anti-armour, the
    // anti-personnel and the bombardment figures of row 1), raised by armour,
    // doubled for a base, scaled by quality; 0 without personnel.
    CPodFloat GetCombatPower() const;
    // The current scenario's band 0..9 of the combat power; 0 without one.
    std::int32_t GetCombatPowerBand() const;

    // ----- Effects of fire, bombardments and strikes -----
    // Severity s lowers cohesion by max(0.01, s / 2) (x 4 for a bombardment, x 8
    // for an air strike); a positive severity also lowers morale and may add
    // to experience (one draw).
    void ApplyStrikeEffects(CPodFloat severity, bool bombardment, bool airStrike);
    // The aftermath of a bombardment (mode 0) or a demolition (mode
    // kDemolitionMode) on the unit: bombardment count, strike effects,
    // suppression, and the destruction of a unit without men.
    static constexpr std::int32_t kDemolitionMode = 1;
    void ApplyBombardmentEffects(ScenForceInArea& record, std::int32_t mode);
    // How exposed the men and armoured vehicles are to an area effect and to
    // direct fire. The direct-fire form draws once per closed AFV entry that
    // has been quiet for more than ten minutes.
    void FillStrikeExposure(ScenForceInArea& record) const;
    void FillFireExposure(FireTarget& record) const;
    // Men lost take crewed equipment with them: crew positions of the
    // non-armoured equipment (max(1, crew / 2) per item) are drawn until the
    // casualties are used up, each draw using up the item's crew and at least
    // one man; each item with a hit position is lost once and booked with the
    // side.
    void ApplyCrewCasualties(std::int32_t casualties);
    void SetSuppression(CPodFloat suppression);

    // ----- Direct fire -----
    // The ranges of this unit's fire at a point: half this unit's frontage
    // (target on a flank) or depth, and half the target's frontage (this
    // unit on its flank) or depth, around the distance to the point.
    void GetFireRanges(std::int32_t sectorOfTarget, std::int32_t sectorOfFirer, const FPPoint<std::int32_t>& point,
                       std::int32_t targetFrontage, std::int32_t targetDepth, ScenFireRanges& out) const;
    // Adds fire from the octant: the octant takes the amount, each
    // neighbouring octant a fifth of it, every entry capped at 255.
    void AddIncomingAntiArmourFire(std::int32_t octant, std::int16_t amount);
    void AddIncomingAntiPersonnelFire(std::int32_t octant, std::int16_t amount);
    // What a fire's target shows: men (exposed or in open-topped vehicles)
    // and armoured vehicles.
    struct DirectFireTargetKind
    {
        bool men = false;
        bool vehicles = false;
    };
    // The fire event's factor and the unit's cohesion, training,
    // experience (each 0.9..1.1) and steadiness (1 - suppression).
    struct DirectFireFactors
    {
        CPodFloat fireFactor;
        CPodFloat cohesion;
        CPodFloat training;
        CPodFloat experience;
        CPodFloat steadiness;
    };
    // Mounted items nest no deeper than this; deeper data is not walked.
    static constexpr std::size_t kSubEquipmentDepthCap = 8;
    // Which weapons fire at the range and how many shots each gets, appended
    // in the order of the equipment list, each item's mounted weapons after
    // it. Every weapon able to fire makes its trials (draws) even when its
    // chance is nil, so the draws do not depend on the unit's state.
    void DirectFire(std::vector<ScenFiringWeapon>& out, std::int32_t range, const FireTarget& target,
                    CPodFloat fireFactor) const;
    // The same for the weapons mounted on an item the unit has count of. A
    // mounted small arm first draws once and stays silent when the draw is
    // above the steadiness.
    void DirectFireOfEquipment(const EstabEquipment& item, std::int64_t count, std::int32_t range,
                               const DirectFireTargetKind& kind, std::vector<ScenFiringWeapon>& out,
                               const DirectFireFactors& factors, std::vector<const EstabEquipment*>& path) const;
    // How many of count weapons can fire: all, except mortars, guns and
    // rocket launchers that must deploy while the unit is not deployed, of
    // which a chance-rounded share can.
    std::int32_t GetFiringCount(const EstabWeapon& weapon, std::int32_t count) const;
    // The weight of a weapon's fire at the range against the target kind, or
    // -1 when it cannot fire there: its share while not deployed, scaled up
    // to 2.5 times for the weapons best suited to the target.
    CPodFloat GetDirectFireWeighting(const EstabWeapon& weapon, std::int32_t range, const DirectFireTargetKind& kind,
                                     CPodFloat best1, CPodFloat best2) const;
    // 1 when deployed or for a weapon that need not deploy; otherwise 0 for
    // units other than line and line support, 0.5 in an assault, 0 for
    // mortars, guns and rocket launchers and 0.25 for the rest.
    CPodFloat GetUndeployedFireShare(const EstabWeapon& weapon) const;
    // Every weapon with a range in the table, mounted ones with their counts
    // multiplied through each level.
    void GetWeaponsForFireTable(std::int32_t table, std::vector<WeaponCount>& out) const;
    static void AddWeaponsForFireTable(const EstabEquipment& item, std::int64_t count, std::int32_t table,
                                       std::vector<WeaponCount>& out, std::vector<const EstabEquipment*>& path);
    // A count multiplied through mountings, held to 0..the int32 maximum.
    static std::int64_t SaturatingCount(std::int64_t count);

    // ----- Bombardment and vehicle targets -----
    // min(1, cohesion x training x experience (each 0.8..1) x (1 -
    // suppression)): the share of its guns a unit brings to a bombardment.
    CPodFloat GetBombardmentFactor() const;
    // The weapons that join a bombardment, a chance-rounded share of each
    // that can bombard, with the rounds they fire; mounted weapons follow
    // their carrier, listed even when none of them fires.
    void PrepareBombardment(std::vector<ScenBlastEffect>& list) const;
    void AddBombardWeapons(const EstabEquipment& item, std::int64_t carriers, std::vector<ScenBlastEffect>& list,
                           CPodFloat k, std::vector<const EstabEquipment*>& path) const;
    // Appends one entry per armoured vehicle that shows itself at the
    // exposure: all of them for a green, shaken unit at exposure 1, fewer
    // for a steady, trained, experienced one. One draw per armoured entry.
    void AddExposedVehicleTargets(VectorVehicleTarget& out, CPodFloat exposure) const;
    // Recent bombardment and air-strike hits per man, weighed by the
    // ground's shelter and the unit's inexperience (bombardment also by its
    // armour); 0 without hits, 20 with hits and no men.
    CPodFloat GetIncomingBombardmentRate() const;
    CPodFloat GetIncomingStrikeRate() const;
    // Every incoming-fire counter and the bombardment and strike counts
    // fall to four fifths, fractions dropped.
    void DecayFireCounters();
    // Adds to the bombardment count, which stays within 0..255.
    void AddBombardCount(std::int32_t count);

    // ----- Leaving play -----
    // Sent three times each: to the game document (no data), by the unit
    // (the unit) and by its enemy picture (the picture).
    static constexpr std::int32_t kDestroyedCode = 91002;
    static constexpr std::int32_t kDeactivatedCode = 91003;
    // The unit is destroyed for the reason (a removal reason): status
    // Destroyed with the reason and time, the enemy's picture of it destroyed
    // too (a disbandment shows to the enemy as a kill), then every link other
    // objects hold to it goes (DetachUnit) and observers are told. The unit
    // object stays, with its history.
    void Destroy(std::int32_t reason);
    // The unit has left the map: status Inactive, the picture likewise, the
    // links go, and its human player hears of it.
    void Deactivate();

    // ----- The queued events -----
    // Orders waiting for this unit: with the zero time any sender's, else
    // those due at the time from the sender.
    bool HasPendingOrders(FPDateTime time, const ScenRealForce* sender) const;
    bool HasPendingOrdersFromOther(const ScenRealForce* sender) const;
    // Orders from the sender that carry a version of the boss task whose
    // kind is at least the given one.
    bool HasPendingBossTaskVersion(const ScenRealForce* sender, const ScenTask* bossTask, std::int32_t kind) const;
    // A queued mission completion for this unit that names the other unit
    // and, when one is given, the task.
    bool HasPendingCompleteMission(const ScenRealForce* other, const ScenTask* task) const;
    // Whether orders already on their way (as HasPendingOrders matches them)
    // stand for a newer version of a boss task than the unit's mission plans
    // were made for, or for one it has no plan for at all.
    bool HasNewerPendingOrders(FPDateTime time, const ScenRealForce* sender);
    // Cancels every queued event that is not executing; an executing one and
    // one that no longer resolves stay. The entries left.
    std::int32_t CancelQueuedEvents();

    // Empty the lists without recomputing what derives from them.
    void ClearEquipment();
    void ClearAmmunition();

    // ----- Supply -----
    // The depot is stored inside the unit's record, so whatever may change it
    // through here marks the unit modified: the next save writes it and the
    // checksum's kept terms of the unit are worked out again.
    ScenDepot& GetDepot() noexcept
    {
        MarkModified();
        return m_depot;
    }
    const ScenDepot& GetDepot() const noexcept { return m_depot; }
    // Binds the depot to this unit with its three stock factors at 1.
    void ResetDepotLevels();
    std::int32_t GetSupplyState() const noexcept { return m_supplyState; }
    void SetSupplyState(std::int32_t state);
    CPodFloat GetSupplyFactor() const noexcept { return m_supplyFactor; }
    const CPodVector<ScenResupplyRecord>& GetResupplyRecords() const noexcept { return m_resupplyRecords; }
    std::int32_t GetAmmoInTransit() const noexcept { return m_ammoInTransit; }
    void SetAmmoInTransit(std::int32_t quantity);
    std::int32_t GetBasicsInTransit() const noexcept { return m_basicsInTransit; }
    void SetBasicsInTransit(std::int32_t quantity);
    std::int32_t GetFuelInTransit() const noexcept { return m_fuelInTransit; }
    void SetFuelInTransit(std::int32_t quantity);
    // Quantities never below 0; each recomputes its level.
    void SetBasicsQuantity(CPodFloat quantity);
    void SetFuelQuantity(CPodFloat quantity);
    // The first entry of the item takes the count; nothing when not listed.
    void SetEquipmentCount(const EstabEquipment* item, std::int32_t count);
    // Vehicles of the equipment list that use fuel.
    std::int32_t CountFuelUsingVehicles() const;
    // Brings holdings back in line with strength after anything that changed
    // what the unit has: basics, fuel and ammunition capped at what the
    // strength (1.1 times it during play) can carry; infantry weapons, AFVs,
    // heavy weapons and soft vehicles the men left cannot man shed in that
    // order, and heavy weapons a vehicle-borne unit cannot tow; single-shot
    // weapons hold one round each. Everything shed is booked as an equipment
    // loss (cause 7). Ends with the equipment aggregate.
    void ReconcileWithStrength();
    // Men the equipment needs: crews of AFVs, of other vehicles and of heavy
    // weapons, and the count of infantry weapons (one man each).
    struct CrewRequirements
    {
        std::int32_t afvCrews = 0;
        std::int32_t softVehicleCrews = 0;
        std::int32_t heavyWeaponCrews = 0;
        std::int32_t infantryWeapons = 0;
    };
    CrewRequirements CountCrewRequirements() const;
    // Weapons of the list whose fire tables 0 to 3 use the ammunition, a
    // mounted weapon counted once per piece of its parent.
    std::int32_t CountWeaponsUsing(const EstabAmmo* ammo) const;
    // The first entry of the ammunition takes the quantity; nothing when not listed.
    void SetAmmoQuantity(const EstabAmmo* ammo, std::int32_t quantity);
    // Where the unit's losses are counted: the side's counters hold the
    // losses that side inflicted, so a unit's losses go to its enemy side.
    // Null without a side or an enemy.
    ScenSide* GetLossCounterSide() const;

    // ----- Casualties -----
    // Results of ApplyCasualtyFraction.
    static constexpr std::int32_t kCasualtyGone = 0;
    static constexpr std::int32_t kCasualtySurvives = 2;
    // Takes up to count men away for the cause: the enemy side counts them,
    // they join the recent losses, basics (while a whole unit is held) go in
    // proportion but at least 0.25, and the action history and the time of
    // the loss record it. A unit without men loses nothing.
    void ApplyPersonnelLosses(std::int32_t count, std::int32_t cause);
    // An overrun (or, with collapse, a collapsing) unit loses the fraction of
    // its strength, rounded by one draw and at least one man, with the strike
    // effects of that share; a unit left without men surrenders (or
    // disintegrates) and both players hear of it. While a destruction is
    // under way the last man stays. Ends reconciling the unit with its
    // strength. kCasualtyGone or kCasualtySurvives.
    std::int32_t ApplyCasualtyFraction(CPodFloat fraction, bool collapse);

    // ----- Morale, suppression and fatigue -----
    // Holds its nerve (true) or fails: one draw against GetMoraleFailureChance,
    // none for a unit given an hour after rallying from a rout.
    bool CheckMorale() const;
    // Morale with the unit's and its commander's ratings, its cover, the
    // fire, bombardment and strikes just taken, threats, assaults and
    // retreats around it; 0.01..0.999. A unit without a commander is led as
    // by one whose ratings are all 0.5, which adds nothing either way.
    CPodFloat GetEffectiveMorale() const;
    // The chance of failing the check, from the effective morale by bands
    // and the recent losses; 0.01..0.999.
    CPodFloat GetMoraleFailureChance() const;
    // Recent losses over the smaller of the men they came from and the full
    // strength; 1 without men.
    CPodFloat GetRecentLossRatio() const;
    // One draw above the suppression (weighed by the aggression) passes.
    bool PassesSuppressionTest(CPodFloat aggression) const;
    // The suppression recovers by a share of itself, slower just after an air
    // strike or a bombardment, faster for an aggressive unit.
    void DecaySuppression(CPodFloat aggression);
    // One step of fatigue for an activity (positive tires, negative rests),
    // weighed by fitness, hunger, the dark, the temperature and how tired the
    // unit is; fatigue stays within 0..900 points.
    void UpdateFatigue(CPodFloat change);
    // The weight of the temperature (degrees) on tiring or resting.
    static CPodFloat GetFatigueTemperatureFactor(std::int32_t temperature, bool tiring, bool builtUp);
    // Morale drifts one step (raw 4) down when hungry, up when defending
    // below what experience or training sustain; at most one draw for each.
    // Nothing without a task event.
    void UpdateMorale();
    // A unit more than three quarters tired may refuse (one draw).
    bool PassesFatigueCheck(CPodFloat factor) const;
    // How long a rout or retreat lasts: 10 minutes (60 routing or recovering
    // from a rout) plus 5 minutes a percent of recent losses (at most 50),
    // weighed by the factor or, routing, by the morale. No draw.
    void EstimateRoutDuration(FPDuration& out, std::int32_t routStatus, CPodFloat factor) const;
    // The risk the enemy's fire near the place poses to a unit of its arm,
    // lessened by training, experience and cover.
    CPodFloat GetThreatRisk(const FPPoint<std::int32_t>& place) const;
    // Enemies falling back nearby hearten the unit, its own discourage it:
    // 0, or 0.1 to 0.5 either way.
    CPodFloat GetNearbyRetreatBalance() const;
    // A superior within 300 m adds its commander's leadership, -0.05..0.05.
    void AddLeaderProximityBonus(CPodFloat& value) const;
    // Recent losses fade: small ones may vanish (one draw), others lose a thousandth.
    void DecayRecentLosses();

    // ----- Strain, rally and losses under fire (ScenRealForceReactions.cpp) -----
    // The strain a unit takes on when it recovers in place, 0..1 (stored).
    CPodFloat GetStress() const noexcept { return m_stress; }
    // Kept within 0..1.
    void SetStress(CPodFloat stress);
    // The octant (0..7) the unit takes its heaviest recent fire from: the
    // heaviest fire direction.
    std::int32_t GetLossDirection() const { return GetHeaviestFireDirection(); }
    // The bearing of the middle of that octant; the unit's own facing when
    // it has taken no fire at all, so that an unknown direction turns nobody.
    CPodFloat GetLossBearing() const;
    // The bearing of the middle of an octant.
    static CPodFloat GetOctantCentreBearing(std::int32_t octant);
    // The decaying bombardment and air-strike hit counts per man; 20 (every
    // test passes) for a unit without men.
    CPodFloat GetRecentBombardmentLossRatio() const;
    CPodFloat GetRecentAirLossRatio() const;
    // What is left of the unit's fighting kit: its strength ratio for an
    // armoured or a line unit, else 0.
    CPodFloat GetFightingEquipmentRatio() const;
    // How exposed a unit falling back is to being lost: the factor of its
    // loss chance. Every unit is equally exposed for now.
    CPodFloat GetLossExposure() const;
    // How well the unit rallies: the mean of its commander's leadership, its
    // cohesion, its morale and its freedom from strain (1 - stress).
    CPodFloat GetRallyValue() const;
    // Losses of a routing unit: the fraction of its men (at least one, by a
    // draw), which may make it disintegrate. kCasualtySurvives while the unit
    // is still in play, kCasualtyGone once it is not; nothing is lost for a
    // fraction of 0 or less.
    std::int32_t ApplyRoutLosses(CPodFloat fraction, bool notHostile);

    // ----- Tallies and list upkeep -----
    // The air strike count, held within 0..255.
    void AddStrikeCount(std::int16_t count);
    void AddRecentLosses(std::int32_t men);
    // Each piece of mortar, gun and rocket launcher is abandoned with the
    // chance (one draw a piece, in list order); the enemy side counts them.
    void AbandonHeavyWeapons(CPodFloat chance);
    // Whether a line or line-support infantry or armour unit still bears its
    // recent losses under the task (its own when none is given); every other
    // unit answers false.
    bool IsWithinLossTolerance(const ScenTask* task) const;
    // Lists the unit (once), makes this unit its second superior and, when
    // asked, takes it off its previous second superior's list.
    void AddSubordinate(ScenRealForce* unit, bool removeFromPrevious);
    // Cancels the queued abandon-mission events of the plan naming the other
    // unit, and the unit's own queued resupply requests; a running one stays.
    void CancelAbandonMissionEvents(const ScenMissionPlan* plan, const ScenRealForce* other);
    void CancelResupplyRequestEvents();
    void ClearSuppliesInTransit();

    // ----- Owned records -----
    FPRouteOutput& GetRoute() noexcept { return m_route; }
    const FPRouteOutput& GetRoute() const noexcept { return m_route; }
    // Replaces the route with a copy and tells the animation (routeChanged).
    void SetRoute(const FPRouteOutput& route);
    void ClearRoute();
    bool IsRouteChanged() const noexcept { return m_routeChanged; }
    void SetRouteChanged(bool changed) noexcept { m_routeChanged = changed; }
    SOPLastActionedTimes& GetSOPLastActionedTimes() noexcept { return m_sopTimes; }
    UnitActionHistory& GetActionHistory() noexcept { return m_actionHistory; }
    const UnitActionHistory& GetActionHistory() const noexcept { return m_actionHistory; }
    ScenPlanScheduling& GetPlanScheduling() noexcept { return m_planScheduling; }
    ScenPlanSlippage& GetPlanSlippage() noexcept { return m_planSlippage; }
    ScenVisibleThreats& GetVisibleThreats() noexcept { return m_visibleThreats; }

    // ----- Start of play -----
    std::int32_t GetInitialPersonnel() const noexcept { return m_initialPersonnel; }
    std::int32_t GetInitialElementCount() const noexcept { return m_initialElementCount; }
    CPodFloat GetInitialMorale() const noexcept { return m_initialMorale; }
    // The sum of the four counts.
    void RecordInitialCounts();
    void RecordInitialPersonnel();
    void RecordInitialMorale();

    // ----- States and values -----
    bool GetPlayerOrdersFlag() const noexcept { return m_playerOrdersFlag; }
    void SetPlayerOrdersFlag(bool flag);
    std::int32_t GetReactionStatus() const noexcept { return m_reactionStatus; }
    void SetReactionStatus(std::int32_t status);
    bool IsWithdrawing() const noexcept { return m_reactionStatus == kScenReactionWithdrawing; }
    const FPPoint<std::int32_t>& GetRetreatDestination() const noexcept { return m_retreatDestination; }
    void SetRetreatDestination(const FPPoint<std::int32_t>& point);
    FPDateTime GetRoutStartTime() const noexcept { return m_routStartTime; }
    const FPPoint<std::int32_t>& GetRoutStartLocation() const noexcept { return m_routStartLocation; }
    // The current time and location.
    void MarkRoutStart();
    // When the unit last began to fall back, without moving where its rout began.
    void SetRoutStartTime(FPDateTime time);
    // Each of the unit's towed guns is left behind with the chance (one draw
    // a gun, in equipment order); the unit's figures are counted again.
    void AbandonWeapons(CPodFloat chance);
    // The zero time and the null point.
    void ClearRoutStart();
    // Metres; worked out on first use (a unit never asked holds -1) and kept.
    std::int32_t GetVisibilityRange();
    // The range if worked out, else -1; works nothing out.
    std::int32_t GetVisibilityRangeIfKnown() const noexcept { return m_visibilityRange; }
    CPodFloat GetEditorFactor() const noexcept { return m_editorFactor; }
    // Clamped to 0..1.
    void SetEditorFactor(CPodFloat factor);
    CPodFloat GetSuppression() const noexcept { return m_suppression; }
    bool GetThreatFlag(std::int32_t index) const noexcept;
    // The first three flags to false.
    void ClearThreatFlags();
    // The third flag to true (a bombardment came in).
    void SetThreatFlag2();
    void SetThreatFlag3(bool flag);
    bool GetBombardedMark() const noexcept { return m_bombardedMark; }
    void SetBombardedMark(bool mark);
    std::int32_t GetTaskTypeHint() const noexcept { return m_taskTypeHint; }
    void SetTaskTypeHint(std::int32_t taskType);
    const std::array<std::int16_t, kOctantCount>& GetIncomingFireVsPersonnel() const noexcept
    {
        return m_incomingFireVsPersonnel;
    }
    const std::array<std::int16_t, kOctantCount>& GetIncomingFireVsVehicles() const noexcept
    {
        return m_incomingFireVsVehicles;
    }
    // The two eight-band tables the group values weigh by a unit's hardness:
    // the fire taken against its men (soft) and against its vehicles (hard),
    // by octant; 0 outside 0..7.
    std::int16_t GetBandValueSoft(std::int32_t band) const noexcept
    {
        return band >= 0 && band < kOctantCount ? m_incomingFireVsPersonnel[static_cast<std::size_t>(band)] : 0;
    }
    std::int16_t GetBandValueHard(std::int32_t band) const noexcept
    {
        return band >= 0 && band < kOctantCount ? m_incomingFireVsVehicles[static_cast<std::size_t>(band)] : 0;
    }
    std::int16_t GetBombardCount() const noexcept { return m_bombardCount; }
    std::int16_t GetStrikeCount() const noexcept { return m_strikeCount; }
    CPodFloat GetRecentLosses() const noexcept { return m_recentLosses; }

    // ----- Time stamps (a time after the zero time records the action) -----
    FPDateTime GetArrivalTime() const noexcept { return m_arrivalTime; }
    void SetArrivalTime(FPDateTime time);
    FPDateTime GetActionTime() const noexcept { return m_actionTime; }
    void SetActionTime(FPDateTime time);
    FPDateTime GetLastFireTime() const noexcept { return m_lastFireTime; }
    void SetLastFireTime(FPDateTime time);
    FPDateTime GetHaltedSince() const noexcept { return m_haltedSince; }
    void SetHaltedSince(FPDateTime time);
    FPDateTime GetLastMoveTime() const noexcept { return m_lastMoveTime; }
    void SetLastMoveTime(FPDateTime time);
    FPDateTime GetLastResupplyTime() const noexcept { return m_lastResupplyTime; }
    void SetLastResupplyTime(FPDateTime time);
    FPDateTime GetRoutEndTime() const noexcept { return m_routEndTime; }
    void SetRoutEndTime(FPDateTime time);
    FPDateTime GetUpdateTime() const noexcept { return m_updateTime; }
    void SetUpdateTime(FPDateTime time);
    FPDateTime GetSupplyRunTime() const noexcept { return m_supplyRunTime; }
    void SetSupplyRunTime(FPDateTime time);
    FPDateTime GetLastAntiArmourHitTime() const noexcept { return m_lastAntiArmourHitTime; }
    void SetLastAntiArmourHitTime(FPDateTime time);
    FPDateTime GetLastAntiPersonnelHitTime() const noexcept { return m_lastAntiPersonnelHitTime; }
    void SetLastAntiPersonnelHitTime(FPDateTime time);
    FPDateTime GetLastAirStrikeTime() const noexcept { return m_lastAirStrikeTime; }
    void SetLastAirStrikeTime(FPDateTime time);
    FPDateTime GetLastBombardedTime() const noexcept { return m_lastBombardedTime; }
    void SetLastBombardedTime(FPDateTime time);
    FPDateTime GetLastPersonnelLossTime() const noexcept { return m_lastPersonnelLossTime; }
    FPDateTime GetLastCasualtyTime() const noexcept { return m_lastCasualtyTime; }
    // A Normal or Halted unit becomes Normal with its halted-since time cleared.
    void ClearHalt();

    // ----- Small queries -----
    bool HasCapability(std::int32_t taskType) const;
    bool IsAISupportOrBase() const;
    // Artillery: true; armour: false; else whether weapons that fire only
    // deployed give at least 0.4 of the fire value at 100 m of the table.
    bool ReliesOnDeployedWeapons(std::int32_t fireTable) const;

    // ----- Staff figures (ScenRealForceStaff.cpp) -----
    // The value used for a unit without a commander: a middling commander.
    static constexpr CPodFloat kNeutralCommanderRating = CPodFloat(0.5);
    // The base's own quality as a headquarters (overridden to look through a
    // lent staff, see the argument form).
    CPodFloat GetStaffQuality() const override { return GetStaffQuality(nullptr); }
    // For no particular unit, a unit whose current task serves a boss task
    // with staff support has its assigner's staff quality (asked for this
    // unit); otherwise its own.
    CPodFloat GetStaffQuality(const ScenRealForce* forUnit) const;
    // The mean of cohesion, freshness (1 - fatigue), morale, experience and
    // training.
    CPodFloat GetOverallRating() const;
    // The load a unit places on a headquarters' staff, 0.25..4: 1 for a unit
    // it is second superior of, 2 further down its second-superior chain,
    // else 3; doubled for a unit no smaller than the headquarters, halved for
    // one two or more sizes smaller and for one that is neither line nor HQ.
    static CPodFloat GetStaffLoadOf(const ScenRealForce& hq, const ScenRealForce& unit);
    // The sum of the loads of the units under the root of the op plan's first
    // force group (and, for a human player's top headquarters, of the units
    // the player's own plan orders); 0 unless on the map with an
    // establishment.
    CPodFloat GetStaffLoad() const;
    // How much load the staff carries before its quality suffers: the
    // establishment's staff capacity scaled by staff quality, commander and
    // overall rating, in whole units (1 without an establishment), half as
    // much again for a side's top headquarters in a game. Looks through a
    // lent staff as GetStaffQuality does.
    CPodFloat GetStaffCapacity(const ScenRealForce* forUnit) const;
    // Staff quality falling from its own value at capacity to the size's
    // overload floor at the size's cap multiple of the capacity.
    CPodFloat GetEffectiveStaffQuality() const;
    // How well the unit judges threats: the commander's judgement, staff
    // quality, experience and training, each counting 0.9..1, product in
    // 0.1..1. Without a commander the judgement is neutral.
    CPodFloat GetAssessmentQuality() const;
    // 1 (Total Staff Support), or for a human player's top headquarters that
    // player's choice.
    std::int32_t GetStaffSupport() const;
    // Bridging equipment held (scaled by personnel), bridges left and the
    // establishment able to construct bridges.
    bool CanConstructBridges() const;
    // 3 minutes up to 50 men, 15 above 150, else 7.
    FPDuration GetFormationChangeTime() const;
    // The time a turn to a new facing takes before the unit's training,
    // cohesion and suppression tell: 3, 7 or 15 minutes by its size.
    FPDuration GetFacingChangeTime() const;
    // When the unit's upkeep last ran (kept by its planner).
    FPDateTime GetLastUpkeepTime() const;
    // The first queued change of facing, or of formation; null when none.
    ScenEvent* FindChangeFacingEvent() const;
    ScenEvent* FindChangeFormationEvent() const;
    // The unit ahead of this one in the formation of the task (the current
    // one when none is given), or in its formation sub-group's formation for a
    // task of a plan that serves a boss task; null without one.
    ScenRealForce* GetFormationUnitAhead(ScenTask* task);

    // ----- Time estimates (ScenRealForceEstimates.cpp) -----
    // Whole minutes; zero when the scenario's orders delay factor is 0, the
    // unit is not on the map, its side's start factor is 0 or (planning time
    // and orders delay) it entered play less than an hour ago. With noRandom
    // false each estimate that gets past those tests draws once.
    // The time the unit's own staff needs to plan new orders, at least a
    // minute.
    FPDuration EstimatePlanningTime(bool noRandom) const;
    // The delay before the unit acts on a player's orders: its side's top
    // headquarters' planning time, less for a unit several levels below it
    // of the same kind. Zero unless always is set or the unit takes a
    // player's orders, and zero for a side without a top headquarters.
    FPDuration EstimateOrdersDelay(bool noRandom, bool always) const;
    // The time orders take to pass through a force group (the op plan's first
    // when none is given): the head's planning time and, in a game, a step
    // for each lower echelon (the share levelFraction of the tree's levels).
    // Zero without a group or a head.
    FPDuration EstimateTaskTime(ScenForceGroup* group, CPodFloat levelFraction, bool noRandom) const;

    // ----- Mission-plan chain (ScenRealForcePlanChain.cpp) -----
    // The walks go from a start plan (the one given, else the current task's)
    // up through the boss tasks' plans, at most kMaxPlanChainSteps plans
    // above the start plan. A missing mission task counts as Blank (role
    // Unspecified) and never matches a role.
    static constexpr std::int32_t kMaxPlanChainSteps = 99;
    bool IsUnderMissionOfType(std::int32_t taskType, ScenMissionPlan* plan, ScenTask* missionTask) const;
    // The location of the first Attack or Probe (unless skipped) up the
    // chain, and whether it waits for its H-hour; an attack role at the top of
    // the chain is found without a point.
    bool FindMissionLocation(FPPoint<std::int32_t>& point, bool& waitingForHHour, ScenMissionPlan* plan,
                             ScenTask* missionTask, bool skipAttack, bool skipProbe) const;
    // The side's Exit task nearest the first Exit on the chain: its location
    // and radius. Not found when the side has none.
    bool FindExitPoint(FPPoint<std::int32_t>& point, std::int32_t& radius, ScenMissionPlan* plan,
                       ScenTask* missionTask) const;
    // The route of the highest level of consecutive Move missions whose plan
    // has a usable Move task (moveTask, when given, at the first level).
    bool FindMissionRoute(FPRouteOutput& route, ScenTask* moveTask, ScenMissionPlan* plan, ScenTask* missionTask,
                          std::int32_t routeKind) const;
    bool IsUnderInterimRole(ScenMissionPlan* plan, ScenTask* missionTask) const;
    bool IsUnderStaticDefendRole(ScenMissionPlan* plan, ScenTask* missionTask) const;
    // The unit or the subject of a plan up the chain is bunkering down.
    bool IsChainBunkeringDown(ScenMissionPlan* plan) const;
    // The unit's attack or probe mission has reached its assault.
    bool IsInAssaultPhase() const;
    // This unit's assault, or that of a headquarters up the chain whose
    // current mission holds the unit in its core group.
    bool IsAssaultUnderWay(ScenMissionPlan* plan) const;
    bool IsOnMissionOfType(std::int32_t taskType) const;
    // A Hold mission of the unit's own headquarters' objective.
    bool IsHoldingOwnObjective() const;
    // The first on-map unit up the second-superior chain.
    ScenRealForce* FindOnMapSecondSuperior() const;
    // This unit stands in the other's second-superior chain.
    bool IsInSecondSuperiorChainOf(const ScenRealForce* other) const;

    // ----- State predicates -----
    bool IsBunkeringDown() const noexcept { return GetReactionStatus() == kScenReactionBunkeringDown; }
    bool IsRefueling() const noexcept { return GetReactionStatus() == kScenReactionRefueling; }
    bool IsReacting() const noexcept { return GetReactionStatus() != kScenReactionNone; }
    // Resting or reorganising by reaction, or, unless the task is ignored,
    // because the unit is engaged in a Rest or Reorg task.
    bool IsResting(bool ignoreTask) const;
    bool IsReorganising(bool ignoreTask) const;
    // Whether the unit's current task serves a mission of the type: for the
    // mission types the plan's mission task (or, for attacks, probes,
    // secures, delays and exits, a mission task that moves towards the plan's
    // objective of that type), for any other type the task itself.
    bool IsEngagedInTaskType(std::int32_t taskType) const;
    // The unit may ride its vehicles: hard units always, others only away
    // from assaults, from held positions they are deployed in, from enemy
    // fire cover and from fire in the last 10 minutes.
    bool CanMoveMounted() const;
    // Bridging equipment at hand, not soft, dug in on a Construct Bridge
    // task's defend step and not reacting.
    bool IsReadyToBuildBridge() const;
    // The same without the task type: engineers at work on any task.
    bool IsDoingEngineerWork() const;
    // How much of its scaled engineering rating the unit's work is worth: all
    // of it, as no unit's engineers work faster or slower than their rating.
    CPodFloat GetEngineerWorkFactor() const noexcept { return CPodFloat(1); }
    // An On Call Support unit not yet called, deployed, able to bombard and
    // past its fire-mission interval since it last fired.
    bool IsOnCallSupportReady() const;
    // The fuel level over the share of the establishment's fuel-using
    // vehicles the unit still holds.
    CPodFloat GetFuelRatio() const;
    bool IsLowOnFuel(CPodFloat threshold) const;
    // The latest of the air strike, bombarded and two hit times.
    FPDateTime GetLatestActivityTime() const;
    // The first direct subordinate, in list order, that is an on-map base
    // (holding its own objective, when asked).
    ScenRealForce* FindSubordinateBase(bool requireHolding = false) const;
    // The base this unit should draw its supplies from, or null: the nearest
    // suitable base along its chains of command, first within the base's
    // reach and over ground its transport can cross, then over such ground
    // alone, then anywhere. A base never chooses itself; a unit still off the
    // map before the start gets none. Nothing is changed.
    ScenRealForce* ChooseSupplyBase() const;
    // One pass of that search under the given conditions.
    ScenRealForce* FindSupplyBase(bool requireRange, bool requireConnection) const;
    // Seniority of two bases: by second superiors, then the senior units
    // drawing on their depots, then superiors, then rank and object ID.
    bool IsSeniorBaseTo(const ScenRealForce* other) const;
    bool IsSeniorBaseToAtDepth(const ScenRealForce* other, std::int32_t depth) const;
    // 0 on foot (or deployed quiet artillery of the light types), 1 on
    // vehicles, 2 other artillery.
    std::int32_t GetPostureClass() const;
    // 0 deployed and quiet, 1 not deployed, 2 firing.
    std::int32_t GetActivityCode() const;
    // 3 x class + activity; 9 when either is out of range.
    std::int32_t GetPostureCode() const;
    // The posture code of a class and an activity code already read.
    static std::int32_t PostureCodeOf(std::int32_t postureClass, std::int32_t activity) noexcept;

    // Passes the fire state to the unit's and its picture's animation.
    void SetAnimFireState(std::int32_t code);

    // ----- Sight (ScenRealForceSight.cpp) -----
    // 9999 m scaled by the light and the weather at the unit (a clear day in
    // the editor); marks the unit modified.
    void RecomputeVisibilityRange();
    // One draw each on the terrain table's sighting roll: whether the unit
    // sees the point (a target 150 m across) or the other unit now.
    bool RollCanSeePoint(const FPPoint<std::int32_t>& point) const;
    bool RollCanSeeUnit(const ScenRealForce& other) const;
    // The chance, 0..1, of seeing the other unit; no draw.
    CPodFloat GetSightProbability(const ScenRealForce& other) const;

    // ----- Frontage and depth (ScenRealForceFrontage.cpp) -----
    // One step of the footprint toward what the task's force formation and
    // the unit's place in it call for; the formation's own size when no
    // force formation governs the unit, it has no task, or it is reacting or
    // routing away from its task.
    void StepFrontageAndDepth();

    // ----- Planning factors and queued-event queries
    //       (ScenRealForcePlanningFactors.cpp) -----
    // 1 for a unit in good condition, growing as its efficiency, supplies
    // and ratings fall.
    CPodFloat GetConditionFactor() const;
    // The mean of the commander's leadership, cohesion, stubbornness and
    // freedom from suppression.
    CPodFloat GetCombatReadiness() const;
    // Fire taken per element (men or AFVs, by target kind), eased by cover
    // and experience; 0 without fire, 20 with fire and no elements left.
    CPodFloat GetFirePressure() const;
    // The three combat values the group values add up: the recent fire
    // pressure, bombardment and air-strike loss rates, in that order.
    CPodFloat GetCombatValueA() const { return GetFirePressure(); }
    CPodFloat GetCombatValueB() const { return GetIncomingBombardmentRate(); }
    CPodFloat GetCombatValueC() const { return GetIncomingStrikeRate(); }
    // The figure the group values scale by the establishment: the unit's
    // condition factor.
    CPodFloat GetEstabScaledFactor() const { return GetConditionFactor(); }
    // The octant 0..7 the heaviest fire comes from; ties go to the facing's
    // octant when tied, else by the unit's x coordinate.
    std::int32_t GetHeaviestFireDirection() const;
    // The last delivery, when it came within a day and 500 m and brought
    // something; when is set only then.
    bool HasRecentResupply(FPDateTime& when) const;
    bool HasPendingAbandonMission(const ScenMissionPlan* plan) const;
    bool HasPendingReplanAll() const;
    // Orders queued from the side's top headquarters.
    bool HasOrdersFromTopHQ() const;
    bool HasPendingResupplyRequest() const;
    // The last queued reassess event; after the scenario's first minute one
    // is made and posted for the next minute when none is queued.
    ScenReassessTaskEvent* FindReassessTaskEvent();
    // The first queued orders for this unit that stand for newer boss-task
    // versions than its plans, whatever their time and sender.
    ScenReceiveOrdersEvent* FindNewerPendingOrders();

    // ----- Supply needs, deliveries and requests (ScenRealForceSupplyNeeds.cpp,
    //       ScenRealForceResupply.cpp, ScenRealForceAccessors.cpp) -----
    // Basics eaten a minute by the men; half while rationed (level 0.25 or less).
    CPodFloat GetBasicsUsePerMinute() const;
    // Litres a minute for an event of the type: idling engines while
    // stationary (0, 3, 5, 7, 13, 19, 20), the consumption at the speed index
    // while moving (9), none otherwise.
    CPodFloat GetFuelUsePerMinute(std::int32_t eventType, std::int32_t consumptionIndex, CPodFloat unused) const;
    // Adds what the unit's strength should carry, scaled by the factors.
    void AddStockRequirements(ScenDump& totals, CPodFloat ammoFactor, CPodFloat basicsFactor,
                              CPodFloat fuelFactor) const;
    // The weight of the establishment's ammunition at the unit's strength,
    // each type taken to the nearest whole lot.
    std::int32_t ComputeAmmunitionRequirement(CPodFloat factor) const;
    // What is missing up to the fill levels; never negative.
    void ComputeResupplyNeeds(ScenDump& out, CPodFloat ammoFill, CPodFloat basicsFill, CPodFloat fuelFill) const;
    // One ammunition type short and the rounds (whole lots) missing.
    struct AmmoShortfall
    {
        const EstabAmmo* ammo = nullptr;
        std::int32_t rounds = 0;
    };
    // The weight of the ammunition missing up to the fill; the list gets
    // the rounds per type. A type without a lot size is never short.
    std::int32_t ComputeAmmunitionShortfall(std::vector<AmmoShortfall>& out, CPodFloat fill) const;
    // The emergency request: the stock the mission's levels call for, less
    // what is on its way, but never below a minimum share.
    void ComputeResupplyRequest(ScenDump& request) const;
    void AddSuppliesInTransit(const ScenDump& shipment);
    void AddResupplyRecord(const ScenResupplyRecord& record);
    // Men free to load supplies: a fifth of a base's (none under 10 men), a
    // tenth of any other unit's, at least one.
    std::int32_t GetSupplyLiftCount() const;
    // 20 a lift (the unit's own lifts when none are given).
    std::int32_t GetSupplyLiftCapacity(std::int32_t lifts) const;
    // Minutes to load the dump with the lifts (0: a lift for each 3000 and
    // the unit's own), rounded to the nearest minute; three quarters of it
    // for the short form.
    FPDuration EstimateLoadingTime(const ScenDump& dump, std::int32_t lifts) const;
    FPDuration EstimateShortLoadingTime(const ScenDump& dump, std::int32_t lifts) const;
    // Resets fuel, basics and ammunition to the unit's stock levels at its
    // strength; ammunition no weapon of the unit fires is dropped.
    void ApplyStockLevels();
    // Single-shot weapons count as many as the rounds held for them; true
    // when a count changed.
    bool SyncSingleShotWeaponCounts();
    // Shares the rounds among the short types (each at least one round when
    // there is too little), any surplus in proportion to what is held.
    void ReceiveAmmunition(std::int32_t quantity);
    // Mode kDeliveryToDepot adds the dump to a base's depot; any other mode
    // gives it to the unit. The dump is emptied. True when fuel reached a
    // unit on a Hold task that was low on it.
    static constexpr std::int32_t kDeliveryToDepot = 1;
    bool ReceiveDelivery(ScenDump& dump, std::int32_t mode, std::int32_t supplyState);
    // Whether the unit is short enough of fuel, basics or a type of
    // ammunition to ask for more; a type just short may draw once.
    bool NeedsResupply(CPodFloat ammoThreshold, CPodFloat basicsThreshold, CPodFloat fuelThreshold) const;
    // Asks the base for emergency supply, once: a pending request is made
    // an emergency instead.
    static constexpr std::int32_t kActionResupplyRequested = 21;
    void RequestResupply();
    // Why the unit's guns are silent (a ScenFireStatus code, 0 while it can
    // fire), as its last fire step found; shown to its player, never stored.
    std::int32_t GetFireStatus() const noexcept { return m_fireStatus; }
    void SetFireStatus(std::int32_t status) noexcept { m_fireStatus = status; }
    // Hands the fraction of equipment, ammunition, basics and fuel the other
    // unit's establishment can hold to it, each rounded by one draw.
    void TransferStores(CPodFloat fraction, ScenRealForce* other);
    // Disbands the unit into the other: men, morale and all stores pass over.
    void MergeInto(ScenRealForce* other);

    // ----- Accessors and derived values (ScenRealForceAccessors.cpp) -----
    // The first force group of the unit's op plan.
    ScenForceGroup* GetOpPlanForceGroup() const;
    CPodVectorIterator<CPodIDPtr<ScenEvent>> GetEventIterator() { return m_events.GetIterator(); }
    CPodVectorIterator<CPodIDPtr<ScenRealForce>> GetSubordinateIterator() { return m_subordinates.GetIterator(); }
    // The share of indirect-fire ammunition held; -1 unless artillery.
    CPodFloat GetArtilleryAmmoRatio() const;
    // The element and personnel counts at the start over the establishment's;
    // 0 without either.
    CPodFloat GetInitialElementRatio() const;
    CPodFloat GetInitialPersonnelRatio() const;
    // An entry of the item (holding any, unless anyCount).
    bool HasEquipment(const EstabEquipment* item, bool anyCount) const;
    // The locations of the threats the unit sees, in their order.
    void ListThreatLocations(std::vector<FPPoint<std::int32_t>>& out) const;
    bool IsCommandHead() const;
    // The establishment reference was never set (not merely broken).
    bool IsEstabUnset() const;
    // A place in a crew that a casualty can take.
    struct CrewPosition
    {
        const EstabEquipment* item = nullptr;
        std::int32_t position = 0;
        bool hit = false;
    };
    // max(1, crew / 2) positions for each piece of non-armoured equipment.
    void CollectCrewPositions(std::vector<CrewPosition>& out) const;
    // Vehicle categories: the armoured kinds, the soft kinds, trucks and cars,
    // fuel users (collection only), every vehicle; other values one kind.
    static constexpr std::int32_t kVehicleCategoryArmoured = 11;
    static constexpr std::int32_t kVehicleCategorySoft = 12;
    static constexpr std::int32_t kVehicleCategoryTransport = 13;
    static constexpr std::int32_t kVehicleCategoryFuelUsing = 14;
    static constexpr std::int32_t kVehicleCategoryAll = 15;
    // One target per vehicle of the category; one draw per vehicle entry.
    void ListVehiclesOfCategory(std::int32_t category, VectorVehicleTarget& out) const;
    struct VehicleCount
    {
        EstabVehicle* vehicle = nullptr;
        std::int32_t count = 0;
    };
    void CollectVehiclesByCategory(std::int32_t category, std::vector<VehicleCount>& out) const;

    // The tests fill and read members that only later game code sets.
    friend class ScenForceTestAccess;

private:
    // How many units GetStaffLoad sums, counted without reading them: 0
    // when the load is 0, -1 for a side's top headquarters (whose player's
    // orders weigh too).
    std::int32_t CountStaffLoadUnits() const;
    struct EquipmentSums;
    // One weapon's share of the pass's sums (n weapons).
    void AccumulateWeaponFire(const EstabWeapon& weapon, std::int32_t count, EquipmentSums& sums);
    // What RecomputeEquipment reads, in order, into the list (kept) or
    // against it (compared): the establishment, the personnel, the list
    // sizes, then each equipment entry's item and count and each ammunition
    // entry's kind and quantity; a reference as the entry it names and the
    // object that entry holds.
    void KeepEquipmentInputs();
    bool EquipmentInputsKept() const;

    // Stored members after the base part, in the order of the file.
    void SerializeCombatTables(CPodArchive& archive);
    void ApplyLoadFixUps(std::int32_t version, bool depotRead);
    // Records the action of a time setter when the time is after the zero time.
    void RecordTimedAction(FPDateTime time, std::int32_t action);
    // Takes count items off the equipment entry and books them as shed.
    void ShedEquipment(std::size_t index, std::int32_t count);
    // Sheds entries of one kind until the men available cover what the kind
    // requires; the requirement left.
    std::int64_t ShedToManning(int kind, std::int64_t required, std::int64_t available);
    // Adds to the first entry of the item or ammunition, or appends one.
    void ReceiveEquipment(EstabEquipment* item, std::int32_t count);
    void ReceiveAmmunitionOf(EstabAmmo* ammo, std::int32_t quantity);
    // Delete's steps for this unit alone; the subtree, gathered once by the
    // unit Delete was called on, is deleted by it in the place of its own
    // subordinates.
    void DeleteOne(const std::vector<ScenRealForce*>* subtree);

    CPodIDPtr<ScenIntelEnemyForce> m_enemyPicture;
    bool m_playerOrdersFlag = false;
    std::string m_name;
    std::string m_secondName;
    std::string m_history;
    CPodIDPtr<ScenCommander> m_commander;
    CPodIDPtr<ScenSide> m_side;
    CPodIDPtr<ScenTask> m_task;
    CPodIDPtr<ScenOpPlan> m_opPlan;
    CPodIDPtr<ScenEvent> m_currentEvent;
    std::int32_t m_reactionStatus = kScenReactionNone;
    std::int32_t m_lastEventType = 5;
    CPodVector<CPodIDPtr<ScenEvent>> m_events;
    FPPoint<std::int32_t> m_retreatDestination;
    FPDateTime m_routStartTime = FPZeroDateTime;
    FPPoint<std::int32_t> m_routStartLocation;
    CPodFloat m_indirectAmmoRatio = CPodFloat(-1);
    std::int32_t m_initialPersonnel = 0;
    std::int32_t m_initialElementCount = 0;
    CPodFloat m_initialMorale;
    std::int32_t m_visibilityRange = -1;
    CPodFloat m_editorFactor = CPodFloat(1);
    CPodIDPtr<ScenCommand> m_command;
    CPodIDPtr<ScenRealForce> m_superior;
    CPodIDPtr<ScenRealForce> m_secondSuperior;
    CPodVector<CPodIDPtr<ScenRealForce>> m_subordinates;
    CPodIDPtr<ScenRealForce> m_unitAhead;
    std::int32_t m_reservedCount = 0;
    CPodVector<ScenUnitEquipment> m_equipment;
    std::int32_t m_afvCount = 0;
    std::int32_t m_otherVehicleCount = 0;
    std::int32_t m_fuelVehicleCount = 0;
    std::int32_t m_heavyWeaponCount = 0;
    std::int32_t m_infantryWeaponCount = 0;
    std::int32_t m_bridgeCount = 0;
    std::array<BandRow, kFireRowCount> m_apTable{};
    std::array<BandRow, kFireRowCount> m_aaTable{};
    std::array<BandRow, kFireRowCount> m_aairTable{};
    std::array<std::int16_t, kFireRowCount> m_bombardFirepower{};
    std::array<std::int32_t, kFireRowCount> m_bombardMinRange{};
    std::array<std::int32_t, kFireRowCount> m_bombardMaxRange{};
    std::int32_t m_bombardWeaponCount = 0;
    std::int16_t m_afvArmour = 0;
    CPodIDPtr<ScenRealForce> m_base;
    CPodIDPtr<ScenSupplyEntryPoint> m_supplyEntryPoint;
    ScenDepot m_depot;
    FPRouteOutput m_route;
    CPodVector<ScenUnitAmmo> m_ammo;
    // What the last RecomputeEquipment read (see KeepEquipmentInputs); empty
    // until it has run. Not stored: a loaded unit recomputes once.
    std::vector<std::uint64_t> m_equipmentInputs;
    std::int32_t m_ammoTotal = 0;
    std::int32_t m_indirectAmmoHeld = 0;
    CPodFloat m_basicsQuantity;
    CPodFloat m_fuelQuantity;
    CPodFloat m_supplyFactor = CPodFloat(1);
    std::int32_t m_supplyState = 0;
    CPodVector<ScenResupplyRecord> m_resupplyRecords;
    std::int32_t m_ammoInTransit = 0;
    std::int32_t m_basicsInTransit = 0;
    std::int32_t m_fuelInTransit = 0;
    CPodFloat m_suppression;
    std::array<bool, kThreatFlagCount> m_threatFlags{};
    FPDateTime m_lastMoveTime = FPZeroDateTime;
    FPDateTime m_routEndTime = FPZeroDateTime;
    FPDateTime m_haltedSince = FPZeroDateTime;
    FPDateTime m_lastFireTime = FPZeroDateTime;
    FPDateTime m_actionTime = FPZeroDateTime;
    FPDateTime m_lastAirStrikeTime = FPZeroDateTime;
    FPDateTime m_lastBombardedTime = FPZeroDateTime;
    FPDateTime m_lastAntiArmourHitTime = FPZeroDateTime;
    FPDateTime m_lastAntiPersonnelHitTime = FPZeroDateTime;
    FPDateTime m_lastResupplyTime = FPZeroDateTime;
    FPDateTime m_supplyRunTime = FPZeroDateTime;
    FPDateTime m_lastPersonnelLossTime = FPZeroDateTime;
    FPDateTime m_lastCasualtyTime = FPZeroDateTime;
    FPDateTime m_updateTime = FPZeroDateTime;
    FPDateTime m_arrivalTime = FPZeroDateTime;
    bool m_bombardedMark = false;
    std::int32_t m_taskTypeHint = 0;
    std::array<std::int16_t, kOctantCount> m_incomingFireVsPersonnel{};
    std::array<std::int16_t, kOctantCount> m_incomingFireVsVehicles{};
    std::int16_t m_bombardCount = 0;
    std::int16_t m_strikeCount = 0;
    CPodFloat m_recentLosses;
    CPodFloat m_stress;
    SOPLastActionedTimes m_sopTimes;
    std::int32_t m_fireStatus = 0;
    UnitActionHistory m_actionHistory;
    ScenPlanScheduling m_planScheduling;
    ScenPlanSlippage m_planSlippage;
    ScenVisibleThreats m_visibleThreats;
    bool m_routeChanged = false;
    // Set while Delete runs, so that looping subordinate links end.
    bool m_deleting = false;
};

// The colour of a level band (0 good, 1 fair, 2 poor), in a dark or a normal
// shade; the default colour for any other band.
FPColor GetLevelColour(std::int32_t band, bool dark);
