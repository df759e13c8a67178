#pragma once

#include "events/ScenAirAvailability.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "foundation/FPSubject.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodIDPtrVector.h"
#include "pod/CPodList.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "pod/CPodVectorIterator.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenWeaponKillCount.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPodArchive;
class CPodClass;
class EstabEquipment;
class EstabForce;
class EstabNation;
class EstabSide;
class EstabWeapon;
class FPImage;
class FPRouteOutput;
class GridLoc;
class Map;
class ScenCASArrivalEvent;
class ScenDailySupplyPriority;
class GameTask;
class ScenDump;
class ScenForceGroup;
class ScenIntelEnemyForce;
class ScenKnownEnemyIndex;
class ScenOwnForceIndex;
class ScenRealForce;
class ScenReinforcementSchedule;
class ScenSideIntel;
class ScenStrikeEvent;
class ScenStrikeRequest;
class ScenSupplyEntryPoint;
class ScenSupplySchedule;
class ScenTask;
class ScenVictoryCondition;
class ScenWithdrawalSchedule;
struct BaseSiteCandidate;
struct PositionCandidate;
struct RearSiteCandidate;
struct ScenSideStatistics;
struct ScenStrengthCounts;
template <class T>
class CPodPtr;
template <class T>
class FPRect;

// One side of the battle: its identity, forces and force trees, task lists,
// what it knows of the enemy, control grid and influence maps, air support,
// victory and surrender state, losses, supply arrangements and the texts of
// its commander. Observers hear the 78000 codes below.
class ScenSide : public CPodPersistent, public FPSubject
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenSide; }
    static constexpr const char* GetStaticClassName() { return "ScenSide"; }

    static constexpr std::int32_t kSideTaskAddedCode = 78000;
    static constexpr std::int32_t kSideTaskRemovedCode = 78001;
    static constexpr std::int32_t kVictoryMeterUpdatedCode = 78002;
    static constexpr std::int32_t kAirSortiesChangedCode = 78003;
    static constexpr std::int32_t kSurrenderStateChangedCode = 78004;
    static constexpr std::int32_t kEntryPointAddedCode = 78005;
    static constexpr std::int32_t kEntryPointRemovedCode = 78006;

    static constexpr int kEstabPoolCount = 5;
    static constexpr int kPersonnelLossCauseCount = 7;
    static constexpr int kVehicleLossCauseCount = 8;
    static constexpr int kResultMessageCount = 5;
    // Reinforcement schedule kind that means "no schedule".
    static constexpr std::int32_t kNoReinforcementSchedule = 4;
    // What a point off the control grid reads: no side's, not contested.
    static constexpr std::int32_t kControlValueOutside = 255;

    enum SupplyLevel : std::int32_t
    {
        kNormalSupply = 0,
        kMoreSupply = 1,
        kLessSupply = 2,
    };

    ScenSide();
    ~ScenSide() override;
    ScenSide(const ScenSide&) = delete;
    ScenSide& operator=(const ScenSide&) = delete;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Deletes the two force groups, takes the side off the current
    // scenario's side list, then out of its database. The side may be
    // destroyed by the call.
    virtual void Delete();

    // --- Identity and texts ---
    EstabSide* GetEstabSide() const;
    void SetEstabSide(EstabSide* side);
    // The establishment side's name; empty without one.
    std::string GetName() const;
    const std::string& GetBriefing() const noexcept { return m_briefing; }
    void SetBriefing(const std::string& briefing);
    const std::string& GetCommanderName() const noexcept { return m_commanderName; }
    const std::string& GetCommanderTitle() const noexcept { return m_commanderTitle; }
    const std::string& GetSignatureBitmap() const noexcept { return m_signatureBitmap; }
    const std::string& GetResultMessage(int index) const;
    void SetCommanderTexts(const std::string& name, const std::string& title, const std::string& signature);
    void SetResultMessage(int index, const std::string& message);

    // --- Start factor ---
    CPodFloat GetStartFactorValue() const noexcept { return m_startFactor; }
    FPDuration GetStartFactorRamp() const noexcept { return m_startFactorRamp; }
    void SetStartFactor(CPodFloat factor, FPDuration ramp);
    // Moves from the stored factor to 1.0 over the ramp from the scenario's
    // start; 1.0 without a ramp or without a current scenario.
    CPodFloat GetStartFactor() const;

    // --- Forces and force trees ---
    ScenRealForce* GetTopForce() const;
    void SetTopForce(ScenRealForce* force);
    // Change the list through AddForce and RemoveForce, or change its length:
    // the filing of the units by place sees nothing else.
    CPodVector<CPodIDPtr<ScenRealForce>>& GetForces() noexcept { return m_forces; }
    const CPodVector<CPodIDPtr<ScenRealForce>>& GetForces() const noexcept { return m_forces; }
    // The units filed by place, made on first use (simulation thread).
    ScenOwnForceIndex& GetOwnForceIndex() const;
    // Whether the questions of units near a point read the filing: a short
    // list costs less to walk than the filing costs to keep up with every
    // change of every unit; the answers are the same either way.
    static constexpr std::size_t kOwnForcesFiledFrom = 64;
    bool IsOwnForceListFiled() const noexcept { return m_forces.size() >= kOwnForcesFiledFrom; }
    void AddForce(ScenRealForce* force);
    CPodIDPtr<ScenForceGroup>& GetForceGroup() noexcept { return m_forceGroup; }
    CPodIDPtr<ScenForceGroup>& GetOnMapForceGroup() noexcept { return m_onMapForceGroup; }
    bool GetOnMapGroupChanged() const noexcept { return m_onMapGroupChanged; }
    // Does not mark the side modified.
    void SetOnMapGroupChanged(bool changed) noexcept { m_onMapGroupChanged = changed; }
    bool GetFlag2() const noexcept { return m_flag2; }
    // Each base with an entry point, or without a base of its own, is cut
    // off: its supply state becomes 2 and its player hears of it.
    void ReportBlockedSupplyRoutes(const std::vector<CPodPtr<ScenRealForce>>& bases);
    // A new side task of the type with an empty force group, both in the
    // side's database, not yet listed; null for a side outside a database.
    ScenTask* CreateSideTask(std::int32_t taskType);
    // Assign the tree references (older files); each marks the side modified.
    void SetForceGroup(ScenForceGroup* group);
    void SetOnMapForceGroup(ScenForceGroup* group);
    // The top of the on-map tree; null without one.
    ScenRealForce* GetOnMapRootForce() const;
    // Appends every base of the on-map tree, in walk order.
    void GetOnMapBases(std::vector<CPodPtr<ScenRealForce>>& bases) const;
    // The senior base of the on-map tree, or null.
    ScenRealForce* GetSeniorBase() const;
    // The forces on the map plus every scheduled reinforcement.
    std::int32_t CountForcesWithReinforcements() const;
    // Merges into the group the force of each scheduled reinforcement due at
    // or before the time.
    void AddScheduledReinforcements(ScenForceGroup& group, const FPDateTime& time) const;
    // Replace the content of the group with a copy of the on-map tree or of
    // the full tree (an empty group when the side has none).
    void CopyOnMapGroupTo(ScenForceGroup& group) const;
    void CopyForceGroupTo(ScenForceGroup& group) const;
    // The side's influence at the point: its intelligence layer (20 for
    // anti-personnel, else 21) at the point's cell, plus the control term
    // unless layerOnly.
    std::int32_t GetInfluenceAt(const FPPoint<std::int32_t>& point, bool antiPersonnel, bool layerOnly) const;
    // The side's threat value scaled by who holds the point's cell: nothing
    // where the side holds or held it, a quarter where the enemy held it, a
    // half where it is contested, all of it otherwise.
    std::int32_t GetControlInfluenceTerm(const FPPoint<std::int32_t>& point, bool antiPersonnel) const;
    // The control-grid value of the point's cell; kControlValueOutside for a
    // point off the grid.
    std::int32_t GetControlValueAt(const FPPoint<std::int32_t>& point) const;

    // --- Task lists ---
    CPodVector<CPodIDPtr<ScenTask>>& GetSideTasks() noexcept { return m_sideTasks; }
    // Appends without a duplicate test, then notifies kSideTaskAddedCode.
    void AddSideTask(ScenTask* task);
    // Each appends unless the list holds the task.
    void AddOffensiveTask(ScenTask* task);
    void AddFupReorgTask(ScenTask* task);
    void AddDelayTask(ScenTask* task);
    void GetOffensiveTasksIterator(CPodVectorIterator<CPodIDPtr<ScenTask>>& iterator)
    {
        iterator = m_offensiveTasks.GetIterator();
    }
    void GetFupReorgTasksIterator(CPodVectorIterator<CPodIDPtr<ScenTask>>& iterator)
    {
        iterator = m_fupReorgTasks.GetIterator();
    }
    void GetDelayTasksIterator(CPodVectorIterator<CPodIDPtr<ScenTask>>& iterator)
    {
        iterator = m_delayTasks.GetIterator();
    }
    const CPodVector<CPodIDPtr<ScenTask>>& GetOffensiveTasks() const noexcept { return m_offensiveTasks; }
    const CPodVector<CPodIDPtr<ScenTask>>& GetFupReorgTasks() const noexcept { return m_fupReorgTasks; }
    const CPodVector<CPodIDPtr<ScenTask>>& GetDelayTasks() const noexcept { return m_delayTasks; }

    // --- Enemy, pools, grids ---
    ScenSide* GetEnemySide() const;
    void SetEnemySide(ScenSide* side);
    CPodVector<CPodIDPtr<ScenIntelEnemyForce>>& GetKnownEnemies() noexcept { return m_knownEnemies; }
    // The known enemies filed by place, made on first use (simulation thread).
    ScenKnownEnemyIndex& GetKnownEnemyIndex();
    // The distance from the point to the nearest enemy unit the side knows
    // of on the map within maxRange; maxRange when there is none.
    std::int32_t GetDistanceToNearestKnownEnemy(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const;
    CPodIDPtrVector<EstabForce>& GetEstabPool(int index);
    // Refills the five pools from the establishments of the side's own
    // nations: 0 artillery, 1 armour, 2 infantry, 3 any other arm, 4 those
    // marked for the pool whatever their arm.
    void SortEstablishmentForces();
    // One establishment of the pool, of the size class or the nearest larger
    // class that has any (and of the nation when one is given), drawn at
    // random; null when there is none. Outside a seeded context the draw
    // leaves the generator as it found it.
    EstabForce* ChooseEstablishment(int pool, const EstabNation* nation, std::int32_t sizeClass);
    // An infantry company, or the nearest larger infantry formation.
    EstabForce* ChooseDefaultEstablishment();
    // Every picture whose establishment is missing loses it; with an error
    // list it takes a guessed one instead and the list gets a line.
    void CheckIntelEstablishments(std::vector<std::string>* errors);
    // The establishment the side shows for its picture of an enemy unit:
    // the true one when the unit is identified, else a plausible one from the
    // pools by how well it is known; the true one (or null) when the pools
    // have nothing. The nation is used only when the unit has no establishment.
    EstabForce* GuessEnemyEstablishment(const ScenIntelEnemyForce* picture, const EstabNation* nation);
    const CPodVector<unsigned char>& GetControlGrid() const noexcept { return m_controlGrid; }
    std::int32_t GetControlGridWidth() const noexcept { return m_controlGridWidth; }
    std::int32_t GetControlGridHeight() const noexcept { return m_controlGridHeight; }
    std::int32_t GetIntelGridWidth() const noexcept { return m_intelGridWidth; }
    std::int32_t GetIntelGridHeight() const noexcept { return m_intelGridHeight; }
    // Sets the grid and its size together; a grid whose length is not
    // width x height is refused (false, nothing changed).
    bool SetControlGrid(const CPodVector<unsigned char>& grid, std::int32_t width, std::int32_t height);
    ScenSideIntel& GetSideIntel() noexcept { return *m_intel; }
    ScenSideIntel& GetSideIntel2() noexcept { return *m_intel2; }
    FPDateTime GetControlGridStamp() const noexcept { return m_controlGridStamp; }
    void SetControlGridStamp(FPDateTime stamp) noexcept { m_controlGridStamp = stamp; }
    CPodFloat GetFactorA() const noexcept { return m_factorA; }
    CPodFloat GetFactorB() const noexcept { return m_factorB; }

    // --- Air support ---
    // The records to change in place: the side is noted as changed (what is
    // worked out from the side, its checksum term, reads them).
    CPodVector<ScenAirAvailability>& GetAirAvailability() noexcept
    {
        NoteChanged();
        return m_airAvailability;
    }
    CPodList<FPDateTime>& GetAirSorties() noexcept
    {
        NoteChanged();
        return m_airSorties;
    }
    CPodList<FPDateTime>& GetAirSorties2() noexcept
    {
        NoteChanged();
        return m_airSorties2;
    }
    const CPodVector<ScenAirAvailability>& GetAirAvailability() const noexcept { return m_airAvailability; }
    const CPodList<FPDateTime>& GetAirSorties() const noexcept { return m_airSorties; }
    const CPodList<FPDateTime>& GetAirSorties2() const noexcept { return m_airSorties2; }
    CPodList<FPDateTime>::iterator GetAirSortieIterator()
    {
        NoteChanged();
        return m_airSorties.begin();
    }
    FPDuration GetStrikeDelay() const noexcept { return m_strikeDelay; }

    // --- Daily supply and air support arriving from off the map ---
    // Today's supply run (06:00 and 18:00): the day's supply shared over the
    // open entry points by their priorities, bases assigned to entry points,
    // then every base's depot works out its stocks.
    void DetermineSupply();
    void DistributeDailySupply(const std::vector<CPodPtr<ScenRealForce>>& bases);
    // What the side's supply has done since play began in this session:
    // supply received at its entry points, delivered to its units, lost on
    // the road, and the columns its bases sent out. Counted for reports,
    // never stored and never part of a checksum.
    struct SupplyTally
    {
        std::int64_t received = 0;
        std::int64_t delivered = 0;
        std::int64_t lost = 0;
        std::int64_t columns = 0;
    };
    SupplyTally& GetSupplyTally() noexcept { return m_supplyTally; }
    const SupplyTally& GetSupplyTally() const noexcept { return m_supplyTally; }
    // The first record of the day; null for a day without one.
    ScenDailySupplyPriority* GetDailySupplyPriority(std::int32_t day) const;
    // 1.0 when today's supply comes in one delivery, else 0.5.
    CPodFloat GetDailySupplyFactor() const;
    // One record per scenario day, days numbered from 1.
    void UpdateDailySupplyPriorities();
    // Spreads today's close-air-support sorties over daylight.
    void ScheduleDailyAir();
    // A sortie arrives: poor visibility may lose it, else it waits 30
    // minutes in the sortie list of the side's kind of player.
    void OnAirSupportArrival(ScenCASArrivalEvent* event);
    // A close-air-support arrival at a random minute of the window, no later
    // than 30 minutes before it closes; none for an empty window.
    ScenCASArrivalEvent* ScheduleCasArrival(FPDateTime from, FPDateTime to);
    // Kind 2 draws aircraft from a sortie list, kind 3 from half the day's
    // allowance of the aircraft type (each pool its own half); a request that
    // gets no aircraft posts nothing.
    void HandleStrikeRequest(ScenStrikeRequest& request);
    ScenStrikeEvent* PostStrikeEvent(ScenStrikeRequest* request, FPDateTime time, const FPPoint<std::int32_t>& point,
                                     std::int32_t type, std::int32_t kind, std::int32_t aircraft,
                                     FPDuration duration);
    // The human side's waiting sorties as the simulation last published
    // them (on each change and each minute), with the clock of that moment:
    // what other threads read instead of the live lists.
    struct AirSortieSnapshot
    {
        std::vector<FPDateTime> sorties;
        FPDateTime now;
        FPDateTime end;
    };
    AirSortieSnapshot GetAirSortieSnapshot() const;
    // Until the last waiting sortie lapses, and until the next one does; 0
    // when there is none. The first two read the live lists (simulation
    // thread only), the last two a snapshot.
    FPDuration GetTimeToLastSortie() const;
    FPDuration GetTimeToNextSortie() const;
    static FPDuration GetTimeToLastSortie(const AirSortieSnapshot& snapshot);
    static FPDuration GetTimeToNextSortie(const AirSortieSnapshot& snapshot);

    // --- Victory, strength, losses ---
    CPodVector<CPodIDPtr<ScenVictoryCondition>>& GetVictoryConditions() noexcept { return m_victoryConditions; }
    // Tells the condition its side, then appends it.
    void AddVictoryCondition(ScenVictoryCondition* condition);
    std::int32_t GetStrengthRecalc() const noexcept { return m_strengthRecalc; }
    // A multiplier of 0 or more asks the next strength read to fix the ratio
    // and value; -1 asks nothing.
    void SetStrengthRecalc(std::int32_t multiplier);
    // The loss counters count what this side inflicted: a unit's losses are
    // booked on its enemy side (ScenRealForce::GetLossCounterSide), which is
    // how the loss points and the end-of-game statistics read them.
    std::int32_t GetPersonnelLosses() const noexcept { return m_personnelLosses; }
    std::int32_t GetPersonnelLossesByCause(int index) const;
    std::int32_t GetVehicleLosses() const noexcept { return m_vehicleLosses; }
    std::int32_t GetVehicleLossesByCause(int index) const;
    std::int32_t GetGunLosses() const noexcept { return m_gunLosses; }
    // Counts enemy equipment this side accounted for, by what it is:
    // armoured vehicles by cause, the guns of self-propelled artillery and
    // towed guns, mortars and rockets as guns; anything else counts nothing.
    // Marks the side modified in every case.
    void AddEquipmentLosses(const EstabEquipment* equipment, std::int32_t count, std::int32_t cause);
    // A cause without a counter of its own (6, or outside 0..7) adds to the
    // total only.
    void AddPersonnelLosses(std::int32_t count, std::int32_t cause);
    // Credit the firing weapon, by its name (weapons of one name share an
    // entry); nothing for no weapon. The side is not marked modified.
    void AddVehicleKill(const EstabWeapon* weapon, std::int32_t count);
    void AddPersonnelKills(const EstabWeapon* weapon, std::int32_t count);
    // The eighteen loss counters to 0; the weapon kills stay.
    void ResetLossCounters();
    std::int32_t GetVictoryPoints() const noexcept { return m_victoryPoints; }
    std::int32_t GetProjectedVictoryPoints() const noexcept { return m_projectedVictoryPoints; }
    std::int32_t GetPointsBase() const noexcept { return m_pointsBase; }
    std::int32_t GetPointsTotalOverride() const noexcept { return m_pointsTotalOverride; }
    CPodFloat GetVictoryMeter() const noexcept { return m_victoryMeter; }
    CPodFloat GetVictoryMeter2() const noexcept { return m_victoryMeter2; }
    bool GetForcesToCome() const noexcept { return m_forcesToCome; }
    void SetForcesToCome(bool forcesToCome);
    std::int32_t GetSurrenderState() const noexcept { return m_surrenderState; }
    FPDuration GetSurrenderOfferLeft() const noexcept { return m_surrenderOfferLeft; }
    std::int32_t GetValueB() const noexcept { return m_valueB; }
    const std::map<std::string, ScenWeaponKillCountEntry>& GetWeaponKills() const noexcept { return m_weaponKills; }
    std::map<std::string, ScenWeaponKillCountEntry>& GetWeaponKills() noexcept { return m_weaponKills; }

    // --- Reinforcements, withdrawals, supply ---
    CPodIDPtr<ScenReinforcementSchedule>& GetReinforcementScheduleReference() noexcept
    {
        return m_reinforcementSchedule;
    }
    CPodVector<CPodIDPtr<ScenReinforcementSchedule>>& GetReinforcementSchedules() noexcept
    {
        return m_reinforcementSchedules;
    }
    // Kind kNoReinforcementSchedule chooses none; a kind the side offers no
    // schedule of also leaves none.
    void ChooseReinforcementSchedule(std::int32_t kind);
    CPodIDPtr<ScenWithdrawalSchedule>& GetWithdrawalSchedule() noexcept { return m_withdrawalSchedule; }
    CPodVector<CPodIDPtr<ScenWithdrawalSchedule>>& GetWithdrawalSchedules() noexcept { return m_withdrawalSchedules; }
    CPodVector<CPodIDPtr<ScenDailySupplyPriority>>& GetDailySupplyPriorities() noexcept
    {
        return m_dailySupplyPriorities;
    }
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>>& GetAllEntryPoints() noexcept { return m_allEntryPoints; }
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>>& GetEntryPoints() noexcept { return m_entryPoints; }
    // Appends without a duplicate check.
    void AddEntryPoint(ScenSupplyEntryPoint* entryPoint);
    // Appends, then notifies kEntryPointAddedCode.
    void AddToAllEntryPoints(ScenSupplyEntryPoint* entryPoint);
    void AddEntryPointToSchedules(ScenSupplyEntryPoint* entryPoint);
    bool HasEntryPoint(const ScenSupplyEntryPoint* entryPoint) const;
    bool HasInAllEntryPoints(const ScenSupplyEntryPoint* entryPoint) const;
    // The entry points supply arrives at: those of the chosen reinforcement
    // schedule, or EntryPoints without one.
    void GetEntryPointIterator(CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>>& iterator);
    void GetEntryPointsIterator(CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>>& iterator)
    {
        iterator = m_entryPoints.GetIterator();
    }
    void GetAllEntryPointsIterator(CPodVectorIterator<CPodIDPtr<ScenSupplyEntryPoint>>& iterator)
    {
        iterator = m_allEntryPoints.GetIterator();
    }
    ScenDump& GetDump() noexcept { return *m_dump; }
    ScenDump& GetDump2() noexcept { return *m_dump2; }
    CPodVector<CPodIDPtr<FPImage>>& GetImages() noexcept { return m_images; }
    std::int32_t GetSupplyLevel() const noexcept { return m_supplyLevel; }
    void SetSupplyLevel(std::int32_t level);
    // The factor the start of play fills the side's units' stocks by.
    CPodFloat GetSupplyLevelFactor() const;

    // --- Influence maps ---
    // The map the side's units are added to during the minute, which the
    // minute step makes current (GetSideIntel is the current one).
    ScenSideIntel& GetNextSideIntel() noexcept { return *m_intel2; }
    // Both maps take the map's grid of terrain cells, cleared; the side is
    // marked modified when the size changes. Maps a saved game brought
    // along for this very grid are kept as they were saved.
    void SizeIntelGrids(const Map& map);
    // The side's two maps came from its file and fit the map's grid: a game
    // resumed from it has the picture it was saved with.
    bool HasStoredInfluenceMaps() const noexcept { return m_influenceMapsStored; }
    // What the minute step does with the maps: the next map becomes the
    // current one and the old current one, emptied, the next.
    void ExchangeInfluenceMaps();
    // The positions the side proposes for the group within the radius of
    // the start point (one grid point in 300 m), toward the direction point
    // when one is given, appended to the list: each one the group can reach
    // (by a planned route unless noRouteCheck), valued by the enemy's
    // distance, the ground, the site for the group's kind and the enemy's
    // fire cover. Every position in the list is then valued again against
    // the farthest enemy of this search.
    void FindPositionCandidates(std::vector<PositionCandidate>& candidates, ScenForceGroup& group,
                                const FPPoint<std::int32_t>& start, const FPPoint<std::int32_t>& direction,
                                std::int32_t minDistance, std::int32_t radius, bool skipStart, bool avoid,
                                bool skipEnemyHeld, bool noRouteCheck, bool overrideMovement,
                                std::int32_t movementType, const std::vector<FPPoint<std::int32_t>>* keepClear) const;
    // The value (0 to 1, higher is better) of a proposed position, weighing
    // its measures; largestEnemyDistance is the farthest enemy distance of
    // the search that proposed it.
    static void ScorePosition(PositionCandidate& candidate, bool longRangeSupport, bool base,
                              std::int32_t largestEnemyDistance);

    // --- Sites near a route ---
    // Every (1000 / cell) / 2-th control cell of the route's search area
    // (BuildRouteSearchArea with the two half-sizes), moved to ground the
    // group's root force can enter and reach from the origin, that lies
    // behind its nearest route point against the bearing, away from the
    // enemy and off bridges and crossings: each is rated and appended, a
    // base site the terrain rules out marked rejected. Bearings in radians.
    void FindBaseSiteCandidates(ScenForceGroup& group, const FPPoint<std::int32_t>& origin,
                                const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                                std::int32_t searchHalf, CPodFloat bearing, bool skipOrigin,
                                std::vector<BaseSiteCandidate>& candidates) const;
    // The same for a force standing back, leaving out sites on the route's
    // squares.
    void FindRearSiteCandidates(ScenForceGroup& group, const FPPoint<std::int32_t>& origin,
                                const std::vector<FPPoint<std::int32_t>>& routePoints, std::int32_t squareHalf,
                                std::int32_t searchHalf, CPodFloat bearing, bool skipOrigin,
                                std::vector<RearSiteCandidate>& candidates) const;
    // The cost (0 to 1, lower is better) of a site from its measures and the
    // terrain within 500 m; a base site without a road there, or on rough
    // ground without a town, is rejected instead.
    static void ScoreBaseSite(BaseSiteCandidate& candidate);
    static void ScoreRearSite(RearSiteCandidate& candidate);
    // The route point nearest the point, the earlier of equally near ones;
    // the null point when none lies nearer than 99999 m.
    static FPPoint<std::int32_t> FindNearestRoutePoint(const std::vector<FPPoint<std::int32_t>>& routePoints,
                                                       const FPPoint<std::int32_t>& point);
    // The nearest of the side's entry points that receives supply today;
    // null when none does.
    ScenSupplyEntryPoint* FindNearestActiveEntryPoint(const FPPoint<std::int32_t>& point) const;
    // The nearest ground entry point that receives supply today and whose
    // ground within 500 m the side holds (now or earlier); null when none.
    ScenSupplyEntryPoint* FindNearestOwnHeldEntryPoint(const FPPoint<std::int32_t>& point) const;
    // The first entry point that receives supply today and whose area holds
    // the point; null when none.
    ScenSupplyEntryPoint* FindEntryPointAt(const FPPoint<std::int32_t>& point) const;

    // --- Map animation (not owned, not stored) ---
    void* GetRealForceAnimHandler() const noexcept { return m_realForceAnimHandler; }
    void SetRealForceAnimHandler(void* handler) noexcept { m_realForceAnimHandler = handler; }
    void* GetEnemyForceAnimHandler() const noexcept { return m_enemyForceAnimHandler; }
    void SetEnemyForceAnimHandler(void* handler) noexcept { m_enemyForceAnimHandler = handler; }

    // --- List upkeep: each removal does nothing for an object not listed ---
    void RemoveForce(const ScenRealForce* force);
    // Removes the force's enemy picture from KnownEnemies.
    void RemoveKnownEnemy(const ScenRealForce* force);
    // Removes every occurrence, then notifies kSideTaskRemovedCode once.
    void RemoveSideTask(ScenTask* task);
    void RemoveOffensiveTask(const ScenTask* task);
    void RemoveFupReorgTask(const ScenTask* task);
    void RemoveDelayTask(const ScenTask* task);
    void RemoveEntryPoint(ScenSupplyEntryPoint* entryPoint);
    void RemoveVictoryCondition(ScenVictoryCondition* condition);
    void ClearConditionalVictoryFlags();

    // --- The side's minute ---
    // Swaps the influence maps and clears the new second set, then the air
    // sorties, surrender offer, control grid, victory tally and idle replan.
    void StepMinute();
    // Marked secure-crossing tasks at a ferry or plain crossing become bridge
    // tasks. Called once when play starts.
    void ConvertSecureCrossingTasks();

    // Steps of the side's minute and of the start of play that other work
    // on the side fills in; each is safe to call on any side.
    void UpdateAirSorties();
    void UpdateSurrenderOffer();
    void TallyVictoryPoints();
    void CheckIdleReplan();
    void UpdateVictoryMeter();
    void RefreshSideTaskGroups();
    // Fills the control grid from where the two sides' on-map forces stand:
    // each terrain cell goes to the side whose forces reach it first on foot,
    // and a control cell is own area (1) when more of its terrain cells were
    // reached first by own forces than otherwise, else enemy area (3).
    void SeedControlGrid();
    // Fits the control grid to the map; a grid of another size starts over
    // as own area (1), one that fits keeps its values.
    void SizeControlGrid(const Map& map);
    // The side of a control cell in metres: the terrain cell size.
    static std::int32_t GetControlGridCellSize();
    void RebuildForceGroup(bool keepOldDestroyed);
    void DetermineOnMapForceGroup();
    void DetermineBasesForOnMapUnits();
    void InitialiseOnMapDumps();

    // --- Control grid: the ten-minute update and its queries ---
    // Cell values as the side sees them.
    static constexpr unsigned char kControlHeldNow = 0;
    static constexpr unsigned char kControlHeldEarlier = 1;
    static constexpr unsigned char kControlEnemyNow = 2;
    static constexpr unsigned char kControlEnemyEarlier = 3;
    static constexpr unsigned char kControlContested = 4;
    // At most every ten minutes: what is not seen now fades to held earlier,
    // then each known enemy on the map marks its reach 2 and each own force
    // its reach 0, or 4 where the enemy marked it.
    void UpdateControlGrid();
    // Mark the square of cells within the radius (metres) of the cell: a
    // radius of 0 marks nothing, up to one cell the cell alone, up to two
    // cells 3 x 3, and so on; clipped to the grid.
    void StampEnemyControl(const GridLoc& cell, std::int32_t radius);
    void StampOwnControl(const GridLoc& cell, std::int32_t radius);
    // The value of a cell; kControlValueOutside off the grid.
    std::int32_t GetControlCellValue(std::int32_t column, std::int32_t row) const;
    // Who holds most of the square of 2 x (radius / cell) cells around the
    // point: 4 contested (also for no cell at all), 2 the enemy, 0 the side;
    // ties go to contested, then to the enemy.
    std::int32_t GetDominantControlAround(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // How far an own force holds ground: its footprint and the reach of its
    // anti-personnel fire.
    static std::int32_t GetOwnControlRadius(ScenRealForce& force);

    // --- Route stretches ahead of a moving force (ScenSideRouteChecks.cpp) ---
    // Whether the stretch first..last of the route is known to be barred: a
    // point of it lies in a cell the enemy holds now.
    bool CheckRouteStretch(const FPRouteOutput& route, std::int32_t first, std::int32_t last, std::int32_t distance,
                           bool stationary, const FPPoint<std::int32_t>& location, std::int32_t radius) const;
    // Whether a block of the stretch has been reported to the force's
    // command; no such reports are made yet, so never.
    bool CheckRouteStretchReported(const FPRouteOutput& route, std::int32_t first, std::int32_t last,
                                   std::int32_t distance, bool stationary, const FPPoint<std::int32_t>& location,
                                   std::int32_t radius) const;
    // The danger at the point: the enemy fire cover over its terrain cell
    // (anti-personnel for soft targets, anti-armour for the others) and,
    // unless valueOnly, the control grid's threat term there.
    std::int32_t GetDangerAt(const FPPoint<std::int32_t>& point, bool soft, bool valueOnly) const;

    // --- Strength of the enemy and the points it is scored by ---
    // Adds what the side knows of each enemy unit on the map to the counts.
    void SumKnownEnemyStrength(ScenStrengthCounts& counts) const;
    // The on-map group's strength against the known enemy.
    CPodFloat EstimateOnMapCombatStrength();
    // Counts the enemy's personnel into the base; while a recompute is
    // pending (from the stored scenario) it first fixes the ratio and value.
    void RecomputeStrength();
    // Both recompute first while a recompute is pending.
    CPodFloat GetStrengthRatio();
    std::int32_t GetStrengthValue();
    std::int32_t GetStrengthBase() const noexcept { return m_strengthBase; }
    void SetStrengthRatio(CPodFloat ratio);
    void SetStrengthValue(std::int32_t value);
    void SetStrengthBase(std::int32_t base);
    // The share of the strength value earned by the losses inflicted.
    std::int32_t GetLossPoints();
    std::int32_t GetCurrentPoints();
    std::int32_t GetProjectedPoints();
    std::int32_t GetPointsTotalBase();
    std::int32_t GetPointsTotal();
    // The figures the objectives list shows, worked out as the getters
    // above would but changing nothing: a read from the interface must not
    // settle a pending strength recompute sooner than the battle would.
    struct VictoryFigures
    {
        std::int32_t totalPoints = 0;
        std::int32_t destroyEnemyPoints = 0;
        std::int32_t destroyEnemyEarned = 0;
        // The share of the enemy's men put out of action, against the
        // strength ratio, held to 1.0.
        CPodFloat killRatio;
    };
    VictoryFigures GetVictoryFigures() const;
    // Men of retreating or routing units within the radius of the point
    // (armour counts five a man, within its own radius).
    std::int32_t GetRetreatingEnemyPersonnelNear(const FPPoint<std::int32_t>& point, std::int32_t armourRadius,
                                                 std::int32_t radius) const;
    std::int32_t GetRetreatingOwnPersonnelNear(const FPPoint<std::int32_t>& point, std::int32_t armourRadius,
                                               std::int32_t radius, const ScenRealForce* leaveOut) const;

    // --- Side queries: is anything near, how far, which holds a task ---
    bool IsKnownEnemyWithinRange(const FPPoint<std::int32_t>& point, std::int32_t range) const;
    bool IsOwnForceWithinRange(const FPPoint<std::int32_t>& point, std::int32_t range) const;
    // Whether an enemy seen lately assaults within range of the point (the
    // force's location when no point is given).
    bool IsKnownEnemyWithin(const ScenRealForce* force, std::int32_t range,
                            FPPoint<std::int32_t> point = FPNullPoint) const;
    // An own force standing by the route between the two point indices;
    // close tells whether it stands within margin of from.
    bool FindOwnForceNearRoute(const FPRouteOutput* route, std::int32_t first, std::int32_t last,
                               std::int32_t reach, bool aheadOnly, const FPPoint<std::int32_t>& from,
                               std::int32_t margin, bool* close) const;
    bool IsKnownEnemyNearRoute(const FPRouteOutput* route, std::int32_t first, std::int32_t last,
                               std::int32_t reach, bool aheadOnly, const FPPoint<std::int32_t>& from,
                               std::int32_t margin) const;
    bool RoutePassesNearDelayTask(const FPRouteOutput* route, std::int32_t passMargin, std::int32_t endMargin);
    bool RoutePassesNearOffensiveTask(const ScenRealForce* force, const FPRouteOutput* route,
                                      std::int32_t clearance, FPPoint<std::int32_t> from,
                                      std::int32_t exclusionRange) const;
    bool IsNearOffensiveTask(const FPPoint<std::int32_t>& point, std::int32_t extra) const;
    bool IsCellNearOffensiveTask(const FPPoint<std::int32_t>& point, const std::vector<GridLoc>* cells) const;
    // A point in a cell the enemy holds or held; contested cells do not count.
    bool IsPathInEnemyControl(const std::vector<FPPoint<std::int32_t>>& points) const;
    static bool IsPointInAnyRect(const std::vector<FPRect<std::int32_t>>& rects, const FPPoint<std::int32_t>& point);
    // The distance to the centre of the nearest cell the side holds now (or
    // the enemy holds or held) within maxRange; maxRange when none is.
    std::int32_t GetDistanceToNearestOwnHeldCell(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const;
    std::int32_t GetDistanceToNearestEnemyHeldCell(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const;
    std::int32_t GetDistanceToNearestOwnForce(const FPPoint<std::int32_t>& point, std::int32_t maxRange) const;
    // Append the cell when the enemy holds it now or it is contested.
    void AddEnemyCell(std::int32_t column, std::int32_t row, std::vector<GridLoc>& cells) const;
    // As AddEnemyCell, but a cell the enemy held earlier is kept until the
    // first one it holds now turns up, which then replaces all of them.
    void AddEnemyCellPreferringCurrent(std::int32_t column, std::int32_t row, bool* foundCurrent, bool* haveEarlier,
                                       std::vector<GridLoc>& cells) const;
    // The last condition whose objective is the task; null when none is.
    ScenVictoryCondition* FindVictoryCondition(const ScenTask* task);
    bool IsScoringObjective(const ScenTask* task);
    // True only when some objective that scores now is pursued by mission
    // plans and every plan of every such objective is abandoned.
    bool HasNoObjectiveMissions();
    // Whether an objective not held, still worth points and open now is
    // pursued by a current mission plan.
    bool HasCurrentObjectiveMission();
    std::int32_t GetEntryPointCount() const;
    std::int32_t CountOwnDailySupplyPriorities();
    bool HasBriefing() const noexcept { return !m_briefing.empty(); }
    bool IsDocumentSide() const;
    void GetVictoryConditionsBegin(CPodVectorIterator<CPodIDPtr<ScenVictoryCondition>>& iterator)
    {
        iterator = m_victoryConditions.GetIterator();
    }

    // --- Side finders: which is nearest, which are near ---
    // Nearest searches take an element only when strictly nearer, so the
    // earlier of equally near elements wins.
    ScenRealForce* FindNearestUnit(const FPPoint<std::int32_t>& point) const;
    ScenRealForce* FindNearestBase(const FPPoint<std::int32_t>& point) const;
    std::int32_t GetDistanceToNearestOtherUnit(const ScenRealForce* force, std::int32_t distance) const;
    ScenTask* FindNearestSideTask(std::int32_t taskType, const FPPoint<std::int32_t>& point) const;
    ScenTask* FindNearestActiveSideTask(std::int32_t taskType, const FPPoint<std::int32_t>& point) const;
    // The nearest enemy seen lately and well known, not farther than range.
    ScenIntelEnemyForce* FindNearestFreshKnownEnemy(const FPPoint<std::int32_t>& point, std::int32_t range) const;
    // The known enemy with the most men within half a cell's diagonal.
    ScenIntelEnemyForce* FindStrongestKnownEnemyNear(const FPPoint<std::int32_t>& point) const;
    std::int32_t CountActiveTasks() const;
    // The first side task carrying the number the game plan gave the record.
    ScenTask* FindSideTaskByPlanId(const GameTask& record) const;
    // Collectors: these three clear the list first.
    bool CollectKnownEnemiesWithin(std::vector<ScenIntelEnemyForce*>& list, const FPPoint<std::int32_t>& point,
                                   std::int32_t range) const;
    bool CollectKnownEnemiesInArea(std::vector<ScenIntelEnemyForce*>& list, const std::vector<GridLoc>& area,
                                   std::int32_t maximumSize) const;
    bool CollectOwnForcesWithin(std::vector<ScenRealForce*>& list, const FPPoint<std::int32_t>& point,
                                std::int32_t range) const;
    // Flak units on the map, steady, ready to fire and not busy firing at
    // ground targets, whose anti-aircraft fire reaches the point.
    bool CollectFlakUnitsNear(std::vector<ScenRealForce*>& list, const FPPoint<std::int32_t>& point) const;
    // Collectors that append.
    bool CollectMatchingVictoryConditions(const ScenVictoryCondition* condition,
                                          std::vector<ScenVictoryCondition*>& list);
    bool CollectVictoryConditionsFor(const ScenTask* task, std::vector<ScenVictoryCondition*>& list);
    bool CollectTaskPoints(std::vector<FPPoint<std::int32_t>>& points) const;
    // The cell and its eight neighbours on the influence grid, column by column.
    void AddCellsAround(const GridLoc& cell, std::vector<GridLoc>& cells) const;
    // The centre of a cell the enemy holds or contests, from the nearest ring
    // of cells that has any, chosen at random; the null point when none is.
    FPPoint<std::int32_t> FindEnemyCellNear(const FPPoint<std::int32_t>& point, std::int32_t radius) const;
    // The same, taking cells the enemy held earlier until one it holds now
    // turns up.
    FPPoint<std::int32_t> FindEnemyOrFormerEnemyCellNear(const FPPoint<std::int32_t>& point,
                                                         std::int32_t radius) const;
    std::int32_t SumExitedUnits() const;

    // --- Victory tally, meter, results and surrender ---
    // Result levels, best first.
    static constexpr std::int32_t kDecisiveVictory = 0;
    static constexpr std::int32_t kMarginalVictory = 1;
    static constexpr std::int32_t kDraw = 2;
    static constexpr std::int32_t kMarginalDefeat = 3;
    static constexpr std::int32_t kDecisiveDefeat = 4;
    static constexpr std::int32_t kNoSurrender = 0;
    static constexpr std::int32_t kSurrenderOffered = 1;
    static constexpr std::int32_t kSurrendered = 2;
    // How long an offer of surrender stands.
    static constexpr FPDuration kSurrenderOfferTime = FPDuration::FromMinutes(60);
    void SetPointsBase(std::int32_t points);
    void SetPointsTotalOverride(std::int32_t points);
    // Whether a conditional condition counts in this tally: no other of its
    // group has counted yet.
    bool IsFirstOfConditionGroup(const ScenVictoryCondition* condition) const;
    // The side's share of the battle's points now and where it is heading,
    // each 0..1, and the share now in whole percent.
    void GetVictoryRatios(CPodFloat& current, CPodFloat& projected, std::int32_t& percent);
    static std::int32_t GetResultLevel(CPodFloat meter);
    std::int32_t GetResultLevel() const { return GetResultLevel(m_victoryMeter); }
    std::int32_t GetResultLevel2() const { return GetResultLevel(m_victoryMeter2); }
    // No forces on the map, none to come and none exited.
    bool IsBeaten() const;
    void Surrender();
    // Side tasks running now end a minute ago.
    void EndActiveTasks();
    // Conditions on one objective share the largest points, quotas and exits.
    void SyncSharedObjectives(ScenVictoryCondition* condition);
    std::int32_t GetBestOccupationPointsScored(ScenVictoryCondition* condition);
    std::int32_t GetBestTimePointsScored(ScenVictoryCondition* condition);
    // Every side but the one named exactly "Axis": chooses the side's
    // graphics.
    bool IsAllied() const;
    // The signature shown at the end when the side's own cannot be used.
    std::string GetDefaultSignatureBitmap() const;
    // The commander's name and title, and the result message of the side's
    // result level.
    void GetResultMessage(std::string& title, std::string& message) const;
    void FillStatistics(ScenSideStatistics& statistics);
    // Enemy units destroyed for the reason: 0 killed, 1 surrendered, 2 disbanded.
    std::int32_t CountEliminatedEnemyUnits(std::int32_t reason);
    // The reinforcement schedule kinds the side offers, then
    // kNoReinforcementSchedule when a unit on the map can move.
    void GetReinforcementOptions(std::vector<std::int32_t>& options) const;
    // The kind of the schedule in force; kNoReinforcementSchedule without one.
    std::int32_t GetReinforcementKind() const;
    // Surrenders at once to a computer opponent; otherwise the offer stands
    // for an hour of game time.
    void OfferSurrender();

private:
    // Gives visit the known enemies that may stand within range of the point
    // (every one that does, and some beyond), in list order, until it says
    // stop (true), and says whether it did. A long list is read through its
    // filing by place: every unit asks such questions each minute.
    bool ForEachKnownEnemyNear(const FPPoint<std::int32_t>& point, std::int32_t range,
                               const std::function<bool(const ScenIntelEnemyForce*)>& visit) const;
    void SerializeConversions(CPodArchive& archive, std::int32_t version);
    void ApplyDefaultCommanderTexts();

    std::string m_briefing;
    CPodFloat m_startFactor = CPodFloat(1);
    FPDuration m_startFactorRamp;
    CPodIDPtr<EstabSide> m_estabSide;
    CPodIDPtr<ScenRealForce> m_topForce;
    CPodVector<CPodIDPtr<ScenRealForce>> m_forces;
    mutable std::unique_ptr<ScenOwnForceIndex> m_ownForceIndex;
    mutable std::vector<std::int32_t> m_ownForcePositions;
    CPodIDPtr<ScenForceGroup> m_forceGroup;
    CPodIDPtr<ScenForceGroup> m_onMapForceGroup;
    bool m_onMapGroupChanged = false;
    bool m_flag2 = false;
    CPodVector<CPodIDPtr<ScenTask>> m_sideTasks;
    CPodVector<CPodIDPtr<ScenTask>> m_offensiveTasks;
    CPodVector<CPodIDPtr<ScenTask>> m_fupReorgTasks;
    CPodVector<CPodIDPtr<ScenTask>> m_delayTasks;
    std::array<CPodIDPtrVector<EstabForce>, kEstabPoolCount> m_estabPools;
    CPodIDPtr<ScenSide> m_enemySide;
    CPodVector<CPodIDPtr<ScenIntelEnemyForce>> m_knownEnemies;
    std::unique_ptr<ScenKnownEnemyIndex> m_knownEnemyIndex;
    CPodVector<unsigned char> m_controlGrid;
    std::unique_ptr<ScenSideIntel> m_intel;
    std::unique_ptr<ScenSideIntel> m_intel2;
    // Set when both maps came from the file for the grid they are bound to.
    bool m_influenceMapsStored = false;
    std::int32_t m_controlGridWidth = 0;
    std::int32_t m_controlGridHeight = 0;
    std::int32_t m_intelGridWidth = 0;
    std::int32_t m_intelGridHeight = 0;
    CPodFloat m_factorA = CPodFloat(5);
    CPodFloat m_factorB = CPodFloat(9);
    CPodVector<ScenAirAvailability> m_airAvailability;
    CPodList<FPDateTime> m_airSorties;
    CPodList<FPDateTime> m_airSorties2;
    FPDuration m_strikeDelay{5};
    CPodVector<CPodIDPtr<ScenVictoryCondition>> m_victoryConditions;
    CPodFloat m_strengthRatio = CPodFloat(1);
    std::int32_t m_strengthValue = 0;
    std::int32_t m_strengthRecalc = -1;
    std::int32_t m_personnelLosses = 0;
    std::array<std::int32_t, kPersonnelLossCauseCount> m_personnelLossesByCause{};
    std::int32_t m_vehicleLosses = 0;
    std::array<std::int32_t, kVehicleLossCauseCount> m_vehicleLossesByCause{};
    std::int32_t m_gunLosses = 0;
    std::int32_t m_strengthBase = 0;
    std::int32_t m_victoryPoints = 0;
    std::int32_t m_projectedVictoryPoints = 0;
    std::int32_t m_pointsBase = 0;
    std::int32_t m_pointsTotalOverride = 0;
    CPodFloat m_victoryMeter;
    CPodFloat m_victoryMeter2;
    bool m_forcesToCome = false;
    std::int32_t m_surrenderState = 0;
    FPDuration m_surrenderOfferLeft;
    std::int32_t m_valueB = 1;
    CPodIDPtr<ScenReinforcementSchedule> m_reinforcementSchedule;
    CPodVector<CPodIDPtr<ScenReinforcementSchedule>> m_reinforcementSchedules;
    CPodVector<CPodIDPtr<ScenDailySupplyPriority>> m_dailySupplyPriorities;
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>> m_allEntryPoints;
    CPodVector<CPodIDPtr<ScenSupplyEntryPoint>> m_entryPoints;
    std::unique_ptr<ScenDump> m_dump;
    std::unique_ptr<ScenDump> m_dump2;
    SupplyTally m_supplyTally;
    CPodIDPtr<ScenWithdrawalSchedule> m_withdrawalSchedule;
    CPodVector<CPodIDPtr<ScenWithdrawalSchedule>> m_withdrawalSchedules;
    CPodVector<CPodIDPtr<FPImage>> m_images;
    std::int32_t m_supplyLevel = kNormalSupply;
    void* m_realForceAnimHandler = nullptr;
    void* m_enemyForceAnimHandler = nullptr;
    std::string m_commanderName;
    std::string m_commanderTitle;
    std::string m_signatureBitmap;
    std::array<std::string, kResultMessageCount> m_resultMessages;
    FPDateTime m_controlGridStamp;
    std::map<std::string, ScenWeaponKillCountEntry> m_weaponKills;
    struct AirSortieSnapshotStore;
    void PublishAirSortieSnapshot();
    std::unique_ptr<AirSortieSnapshotStore> m_airSortieSnapshot;
};
