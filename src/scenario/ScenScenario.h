#pragma once

#include "estab/EstabFormationEffects.h"
#include "foundation/FPDateTime.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodPtr.h"
#include "pod/CPodVector.h"
#include "pod/CPodVectorIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"
#include "scenario/ScenEventList.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CPodArchive;
class CPodClass;
class CPodDatabase;
class EstabForce;
class FPFileIdentity;
class Map;
class MapMovementTable;
class MapTerrainTable;
class ScenForceAreaIndex;
class ScenCommand;
class ScenCrossingPoint;
class ScenEvent;
class ScenRealForce;
class ScenSide;
class ScenWeatherRegion;
struct ScenForceInArea;
template <class T>
class FPRect;

// The root of a scenario file and of a saved game: the game clock, the event
// list, the scenario's texts and file references, its commands, sides and
// weather regions, and the highest deployment held over each terrain cell.
// There is one current scenario at a time; every simulation subsystem reaches
// it through GetCurrentScenario.
class ScenScenario : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenScenario; }
    static constexpr const char* GetStaticClassName() { return "ScenScenario"; }

    static constexpr std::int32_t kFormationTypeCount = 13;
    static constexpr std::int32_t kCombatPowerBandCount = 10;

    // Weather chosen at game set-up (stored as one byte).
    enum WeatherSetting : std::int32_t
    {
        kBetterWeather = 0,
        kWorseWeather = 1,
        kSeasonalWeather = 2,
        kHistoricalWeather = 3,
    };

    // Becomes the current scenario.
    ScenScenario();
    // Clears the current scenario.
    ~ScenScenario() override;
    ScenScenario(const ScenScenario&) = delete;
    ScenScenario& operator=(const ScenScenario&) = delete;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    // The one current scenario; null when none exists.
    static ScenScenario* GetCurrentScenario() noexcept;
    // Named global pointers kept while documents are swapped.
    using GlobalPointers = std::map<std::string, void*>;
    // Stores the current scenario under "scenario".
    static void SaveCurrent(GlobalPointers& pointers);
    // Makes the scenario stored under "scenario" current (none when the key
    // is absent); whether the key was present.
    static bool RestoreCurrent(const GlobalPointers& pointers);

    // --- Event list ---
    // Inserts the event by its time, ordering value and task links and marks
    // the scenario modified. An event already listed is moved, never listed twice.
    void PostEvent(ScenEvent* event);
    // Takes the event's entry off the list; marks the scenario modified
    // whether or not it was listed.
    void CancelEvent(ScenEvent* event);
    ScenEventList& GetEvents() noexcept { return m_events; }
    const ScenEventList& GetEvents() const noexcept { return m_events; }
    // A developer switch: post and cancel walk the whole list before and after
    // their change, resolving every entry.
    static void SetCheckEventList(bool check) noexcept;
    static bool GetCheckEventList() noexcept;
    // Resolves every entry; changes nothing.
    void CheckEventList() const;

    // --- Clock and state ---
    FPDateTime GetCurrentTime() const noexcept { return m_currentTime; }
    void SetCurrentTime(FPDateTime time);
    FPDateTime GetStartTime() const noexcept { return m_startTime; }
    void SetStartTime(FPDateTime time);
    FPDateTime GetEndTime() const noexcept { return m_endTime; }
    void SetEndTime(FPDateTime time);
    std::int32_t GetDay() const noexcept { return m_day; }
    void SetDay(std::int32_t day);
    bool IsGameOver() const noexcept { return m_gameOver; }
    // Once set, never cleared. Marks nothing: the end of the game is saved
    // with whatever else changed.
    void SetGameOver() noexcept { m_gameOver = true; }
    bool GetReservedFlag() const noexcept { return m_reservedFlag; }

    // Day number of a time: 1 until the first midnight after the start.
    std::int32_t GetDayNumberAt(FPDateTime time) const;
    // Calendar days from the start day to the end day, both included.
    std::int32_t GetDayCount() const;

    // --- Start, resume, the minute and the end ---
    // Code the game document's observers hear when the game is over.
    static constexpr std::int32_t kGameOverCode = 9008;
    // Starts a new game: the clock stands one minute before the start while
    // units, sides and the first events are set up, then at the start.
    void Start();
    // Continues a saved game: redoes what is not stored, nothing else.
    void Resume();
    // Advances the clock one minute and steps every side; nothing once the
    // game is over, which it is once the clock has passed the end time.
    void StepMinute();
    // Tallies and meters every side, then tells the game document.
    void EndGame();
    // Parts of the start, each also run on its own by the start.
    void StartWeather();
    void StartUnits();
    // Posts the unit's first reassessment of its task, unless one waits.
    void PostFirstReassessment(ScenRealForce& force);
    // Adds every unit, in database order, to the next influence map of its
    // side and its picture to the next map of the opposing side, so that the
    // sides' first minute steps make a whole picture current.
    void FillInfluenceMaps();
    void PruneCommandTree();
    void PlaceForces();
    // The side's schedule in force: every reinforcement's force waits with
    // the Reinforcement status, then each reinforcement is activated, both
    // in schedule order.
    void StartReinforcements(ScenSide& side);
    // Reinforcements of the schedule in force due at the time itself stand
    // on the map at once (placement only); their events are cancelled.
    void StartDueReinforcements(ScenSide& side, FPDateTime time);
    void PrepareObjectiveTasks(ScenSide& side);
    // A developer switch: hears the name of every step of the start, resume
    // and minute step as it begins, with the side's index (-1 for none).
    using StepTrace = std::function<void(std::string_view step, std::int32_t sideIndex)>;
    static void SetStepTrace(StepTrace trace);

    // --- Texts and file references ---
    // The stored name; when empty, the file name of the scenario database
    // without folder and extension.
    std::string GetName() const;
    const std::string& GetStoredName() const noexcept { return m_name; }
    void SetName(const std::string& name);
    const std::string& GetBriefing() const noexcept { return m_briefing; }
    void SetBriefing(const std::string& briefing);
    const std::string& GetMapFileName() const noexcept { return m_mapFileName; }
    void SetMapFileName(const std::string& name);
    const std::string& GetEstabFileName() const noexcept { return m_estabFileName; }
    void SetEstabFileName(const std::string& name);
    std::int32_t GetMapStamp() const noexcept { return m_mapStamp; }
    std::int32_t GetEstabStamp() const noexcept { return m_estabStamp; }
    void SetEstabStamp(std::int32_t stamp);
    // The map and establishment files inside their content folders ("Maps",
    // "Estabs" of the content root); none for a name that would reach outside.
    std::optional<std::filesystem::path> ResolveMapFile() const;
    std::optional<std::filesystem::path> ResolveEstabFile() const;

    const std::string& GetText2() const noexcept { return m_text2; }
    const std::string& GetText4() const noexcept { return m_text4; }
    const std::string& GetText7() const noexcept { return m_text7; }
    const std::string& GetText8() const noexcept { return m_text8; }
    std::int32_t GetOption1() const noexcept { return m_option1; }
    std::int32_t GetOption2() const noexcept { return m_option2; }
    std::int32_t GetValue2() const noexcept { return m_value2; }

    // --- Game settings ---
    CPodFloat GetOrdersDelay() const noexcept { return m_ordersDelay; }
    // The random generator's state when the game was saved; false for a
    // file that holds none (a scenario, or a game saved by an older build).
    bool GetSavedRandomState(std::int32_t& state) const noexcept
    {
        state = m_savedRandomState;
        return m_hasSavedRandomState;
    }
    void SetSavedRandomState(std::int32_t state);
    // The map and establishment files the game was saved with; none for a
    // scenario, or a game saved by an older build.
    const std::vector<FPFileIdentity>& GetContentFiles() const noexcept { return m_contentFiles; }
    void SetContentFiles(const std::vector<FPFileIdentity>& files);
    void SetOrdersDelay(CPodFloat factor);
    std::int32_t GetWeatherOption() const noexcept { return m_weatherOption; }
    void SetWeatherOption(std::int32_t option);

    // --- Commands, sides, weather regions ---
    CPodVector<CPodIDPtr<ScenCommand>>& GetCommands() noexcept { return m_commands; }
    // Erases the first entry of the command and marks the scenario modified;
    // a command not listed changes nothing. Whether an entry was erased.
    bool RemoveCommand(const ScenCommand* command);
    void GetCommandsBegin(CPodVectorIterator<CPodIDPtr<ScenCommand>>& iterator) { iterator = m_commands.GetIterator(); }
    void GetSidesBegin(CPodVectorIterator<CPodIDPtr<ScenSide>>& iterator) { iterator = m_sides.GetIterator(); }
    void GetWeatherRegionsBegin(CPodVectorIterator<CPodIDPtr<ScenWeatherRegion>>& iterator)
    {
        iterator = m_weatherRegions.GetIterator();
    }
    CPodVector<CPodIDPtr<ScenSide>>& GetSides() noexcept { return m_sides; }
    ScenSide* GetSide(std::int32_t index) const;
    std::int32_t GetSideCount() const noexcept { return m_sides.GetSize(); }
    void AddSide(ScenSide* side);
    CPodVector<CPodIDPtr<ScenWeatherRegion>>& GetWeatherRegions() noexcept { return m_weatherRegions; }
    CPodIDPtr<ScenWeatherRegion>& GetWeatherRegion() noexcept { return m_weatherRegion; }

    // --- Map binding ---
    Map* GetMap() const noexcept;
    // The current scenario's own copy of the map's terrain table; null while
    // none is bound.
    static MapTerrainTable* GetTerrainTable() noexcept;
    // A movement table of that copy; null without one.
    static CPtr<const MapMovementTable> GetMovementTable(std::int32_t movementType, std::int32_t variant);
    // The movement table's value (variant 0) of the point's cell / 100.
    CPodFloat GetMovementFactorAt(std::int32_t movementType, const FPPoint<std::int32_t>& point) const;

    // How far the weather region's light and weather let units see, as the
    // map's light factor times its weather factor: now, at a time, and as the
    // mean over the hour starts of a window. 1.0 without a region or a map.
    void GetVisibilityFactor(CPodFloat& factor) const;
    CPodFloat GetVisibilityFactorAt(FPDateTime time) const;
    CPodFloat GetMeanVisibilityFactor(FPDateTime from, FPDateTime to) const;
    // The first hour of the current day whose sun state is high (3) or dusk
    // (4); the start (resp. end) time when no hour of the day has it.
    void GetTodayPhase3Time(FPDateTime& time) const;
    void GetTodayPhase4Time(FPDateTime& time) const;
    // The database of the current scenario's map: where references to map
    // objects (a crossing's line) resolve. Null while no map is bound.
    static CPodDatabase* GetCurrentMapDatabase();
    // Binds the scenario to a map (null unbinds): copies its terrain table,
    // sets the grid cell size, reapplies the crossing states and binds.
    void SetMap(Map* map);
    // Draws every crossing point's current class into the terrain table.
    void ApplyCrossingStates();
    // Unless the scenario is already bound to this very map file (same save
    // stamp): sizes the deployment grid, rebuilds the crossing points, moves
    // every placed task waypoint, unit, enemy picture and supply entry point
    // onto a cell it can enter, and sizes and seeds every side's control grid.
    void BindToMap(CPodDatabase& mapDatabase);
    // Deletes the crossing points without a map line and creates one for each
    // crossing line of the map that has none; then every mission plan finds
    // its crossing point again.
    void RebuildCrossingPoints(Map& map);
    ScenCrossingPoint* FindNearestCrossingPoint(const FPPoint<std::int32_t>& point) const;

    // --- Units near a point or in an area ---
    // Appends every on-map unit not farther than the distance from the point,
    // in object ID order.
    void CollectForcesWithin(const FPPoint<std::int32_t>& point, std::int32_t distance,
                             std::vector<CPodPtr<ScenRealForce>>& forces) const;
    // Appends a record for every on-map unit whose footprint meets the
    // rectangle (touching edges do not meet), in object ID order.
    void CollectForcesInRect(const FPRect<std::int32_t>& rect, std::vector<ScenForceInArea>& forces) const;
    // Appends every on-map unit whose location lies inside the rectangle
    // (edges included), in object ID order.
    void CollectForcesStandingInRect(const FPRect<std::int32_t>& rect, std::vector<ScenRealForce*>& forces) const;
    // The rectangle a unit covers: its frontage across and its depth along
    // whichever map axis its facing is nearer to. Empty for no unit.
    static FPRect<std::int32_t> GetForceFootprint(const ScenRealForce* force);
    // A unit of this scenario changed its status, place, facing, frontage or
    // depth: the index of where units stand follows it.
    void NoteForceFootprintChanged(std::int32_t objectID);

    // --- Deployment grid ---
    const CPodVector<char>& GetDeploymentGrid() const noexcept { return m_deploymentGrid; }
    // 0 outside the grid or before the scenario is bound.
    std::int32_t GetDeploymentAt(const FPPoint<std::int32_t>& point) const;
    // Raises the cell of every grid point of the rectangle to the value.
    void RaiseDeploymentAround(const FPPoint<std::int32_t>& centre, std::int32_t halfWidth,
                               std::int32_t halfHeight, std::int32_t value);
    // Raises the cells under the unit's frontage and depth (axis-aligned
    // around its location) to the deployment value.
    void RaiseDeploymentGrid(const ScenRealForce* force, std::int32_t deployment);
    std::int32_t GetMaxDeploymentWithin(const FPPoint<std::int32_t>& point, std::int32_t radius) const;

    // --- Validation against the establishment database ---
    // When the establishment file was saved since the last full pass (or when
    // forced): refills the sides' establishment pools, checks and repairs
    // every unit's establishment and the sides' enemy pictures, and records
    // the file's stamp. Always refills the formation effects. A unit is
    // repaired with its side's default establishment; one that no default can
    // repair ends the load (beep, GameStartupException). The repair notes go
    // to the list when one is given.
    void Validate(CPodDatabase& estabDatabase, bool force, std::vector<std::string>* errors = nullptr);

    // --- Combat power ---
    CPodFloat GetMaxCombatPower() const noexcept { return m_maxCombatPower; }
    void SetMaxCombatPower(CPodFloat value);
    // The largest combat value of the establishments of the database.
    void ComputeMaxCombatPower(CPodDatabase& estabDatabase);
    // The combat value of one establishment (0 for one that does not count).
    static CPodFloat GetEstablishmentCombatPower(const EstabForce& force);
    // The band 0-9 of a combat power; the band limits are fixed on first use.
    std::int32_t GetCombatPowerBand(std::int32_t combatPower);
    // Types 11 and above take the effects of type 1.
    EstabFormationEffects* GetFormationEffects(std::int32_t formationType) const;
    void SetFormationEffects(std::int32_t formationType, EstabFormationEffects* effects);

private:
    void CheckEventListIfAsked() const;
    void StartSide(ScenSide& side, std::int32_t sideIndex);
    std::int32_t DeploymentIndexAt(const FPPoint<std::int32_t>& point) const;
    // Steps of the binding to a changed map file.
    void FindMissionPlanCrossings();
    void SnapToEnterableCells();
    void SeedSideControlGrids(const Map& map);

    CPodPtr<Map> m_map;
    std::unique_ptr<MapTerrainTable> m_terrainTable;
    bool m_reservedFlag = false;
    bool m_gameOver = false;
    FPDateTime m_currentTime;
    std::int32_t m_day = 1;
    ScenEventList m_events;
    // Where the on-map units stand, for the area queries; built on first use.
    mutable std::unique_ptr<ScenForceAreaIndex> m_forceAreaIndex;
    std::string m_name;
    std::string m_text2;
    std::string m_briefing;
    std::string m_text4;
    std::string m_mapFileName;
    std::int32_t m_mapStamp = -1;
    std::string m_estabFileName;
    std::int32_t m_estabStamp = -1;
    std::string m_text7;
    std::string m_text8;
    std::int32_t m_option1 = 0;
    FPDateTime m_startTime;
    FPDateTime m_endTime;
    std::int32_t m_value2 = 0;
    std::int32_t m_option2 = 0;
    CPodFloat m_ordersDelay;
    CPodVector<CPodIDPtr<ScenCommand>> m_commands;
    CPodVector<CPodIDPtr<ScenSide>> m_sides;
    CPodVector<CPodIDPtr<ScenWeatherRegion>> m_weatherRegions;
    CPodIDPtr<ScenWeatherRegion> m_weatherRegion;
    std::int32_t m_weatherOption = kHistoricalWeather;
    CPodVector<char> m_deploymentGrid;
    std::array<CPodPtr<EstabFormationEffects>, kFormationTypeCount> m_formationEffects{};
    CPodFloat m_maxCombatPower;
    std::int32_t m_savedRandomState = 0;
    bool m_hasSavedRandomState = false;
    std::vector<FPFileIdentity> m_contentFiles;
    std::array<std::int32_t, kCombatPowerBandCount> m_combatPowerBands{};
};
