#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"
#include "foundation/FPPoint.h"
#include "pod/CPodFloat.h"
#include "pod/CPodIDPtr.h"
#include "pod/CPodPersistent.h"
#include "pod/CPodVector.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>
#include <string_view>

class CPodArchive;
class CPodClass;
class MapLine;
class ScenCrossingEvent;
class ScenMissionPlan;
class ScenRealForce;
class ScenSide;
struct ScenBlastEffect;

// One place where forces cross a river: a bridge of some class, a ferry or a
// bare crossing site, standing on one line of the map's crossing layers. It
// holds its current class, the work done towards blowing it and towards its
// next class, the missions that involve it and the event working on it.
class ScenCrossingPoint : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenCrossingPoint; }
    static constexpr const char* GetStaticClassName() { return "ScenCrossingPoint"; }

    // Crossing classes.
    static constexpr std::int32_t kCrossingPoint = 0;
    static constexpr std::int32_t kFerry = 1;
    static constexpr std::int32_t kLightRoadBridge = 2;
    static constexpr std::int32_t kMediumRoadBridge = 3;
    static constexpr std::int32_t kHeavyRoadBridge = 4;
    static constexpr std::int32_t kRailBridge = 5;
    static constexpr std::int32_t kClassCount = 6;

    using MissionList = CPodVector<CPodIDPtr<ScenMissionPlan>>;

    ScenCrossingPoint();
    ~ScenCrossingPoint() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;
    // Leaves the database. The crossing may be destroyed by the call.
    virtual void Delete();

    // The name of a class; "" outside 0-5.
    static std::string_view GetClassName(std::int32_t crossingClass);
    // The map layer code that shows a class (48 for any value it does not name).
    static std::int32_t GetLayerCodeOfClass(std::int32_t crossingClass);
    // The class a map layer code shows (0 for any code it does not name).
    static std::int32_t GetClassOfLayerCode(std::int32_t layerCode);
    // Rank for comparing classes: a rail bridge ranks with a heavy one.
    static std::int32_t GetClassRank(std::int32_t crossingClass);

    std::int32_t GetCrossingClass() const noexcept { return m_crossingClass; }
    void SetCrossingClass(std::int32_t crossingClass);
    std::int32_t GetPreviousClass() const noexcept { return m_previousClass; }
    std::int32_t GetDemolitionWork() const noexcept { return m_demolitionWork; }
    void SetDemolitionWork(std::int32_t work);
    std::int32_t GetBridgingWork() const noexcept { return m_bridgingWork; }
    void SetBridgingWork(std::int32_t work);
    // The work a bridge over the crossing needs: by class, for every 100 m of
    // its line (at least 100 m); 0 for a class no bridge is built over.
    std::int64_t GetRequiredBridgingWork() const;
    MapLine* GetMapLine() const;
    const CPodIDPtr<MapLine>& GetMapLineReference() const noexcept { return m_mapLine; }
    void SetMapLine(MapLine* line);
    bool HasMapLine() const;
    void SetCrossingEvent(ScenCrossingEvent* event);
    const CPodIDPtr<ScenCrossingEvent>& GetCrossingEvent() const noexcept { return m_crossingEvent; }

    // The middle of the map line; the null point without one.
    FPPoint<std::int32_t> GetLocation() const;
    std::int32_t GetLayerCode() const { return GetLayerCodeOfClass(m_crossingClass); }
    std::int32_t GetPreviousLayerCode() const { return GetLayerCodeOfClass(m_previousClass); }

    // Metres along the map line, at least 100; 100 without a line.
    std::int32_t GetLength() const;
    // The class the map line's own layer shows.
    std::int32_t GetMapClass() const;
    // Built above, or knocked down below, what the map shows.
    bool IsUpgraded() const;
    bool IsDowngraded() const;

    // Work values of the current class.
    std::int32_t GetRequiredWork() const;
    std::int32_t GetBridgingRate() const;
    std::int32_t GetDemolitionRate() const;
    // Work to raise the class one step, or to walk from one class up to
    // another (no step exists from class 4 up), scaled by the line's length.
    std::int32_t GetUpgradeWork() const;
    std::int32_t GetUpgradeWorkBetween(std::int32_t fromClass, std::int32_t toClass) const;
    // A day a step, shortened by the work already done; none when the class
    // is already there or no work would raise it.
    FPDuration GetUpgradeTime(std::int32_t targetClass) const;

    MissionList& GetDenyingMissions() noexcept { return m_denyingMissions; }
    MissionList& GetCrossingMissions() noexcept { return m_crossingMissions; }
    MissionList& GetBridgingMissions() noexcept { return m_bridgingMissions; }
    bool ContainsBridgingMission(const ScenMissionPlan* plan) const;
    bool ContainsDenyingMission(const ScenMissionPlan* plan) const;
    bool ContainsCrossingMission(const ScenMissionPlan* plan) const;
    bool IsBridgingListEmpty() const noexcept { return m_bridgingMissions.empty(); }
    bool IsDenyingListEmpty() const noexcept { return m_denyingMissions.empty(); }
    bool IsCrossingListEmpty() const noexcept { return m_crossingMissions.empty(); }

    // The first mission of a crossing starts its crossing event a minute
    // ahead. A bridging mission is listed once; with linkBack the plan lists
    // the crossing among those it bridges, else the crossing becomes its
    // crossing point. A bare crossing site has nothing to deny or to cross.
    void AddBridgingMission(ScenMissionPlan* plan, bool linkBack);
    void AddDenyingMission(ScenMissionPlan* plan);
    void AddCrossingMission(ScenMissionPlan* plan);
    void RemoveBridgingMission(const ScenMissionPlan* plan);
    void RemoveDenyingMission(const ScenMissionPlan* plan);
    void RemoveCrossingMission(const ScenMissionPlan* plan);
    // Puts the denying missions in a random order (draws from the one
    // generator), so that no mission is always the one to blow the crossing.
    void ShuffleDenyingMissions();

    // Posts a crossing event at the time unless one is already pending.
    void ScheduleCrossingEvent(FPDateTime time);
    // One class up (the game), or round the classes (the map tool); the work
    // restarts and the terrain shows the new class.
    void UpgradeClass(bool cycle);
    // Bridging work has reached the upgrade work: a qualifying bridging
    // force spends a bridge, every side hears of it and the response follows
    // a minute later; without such a force the work is lost.
    void CompleteUpgrade();
    // The crossing falls to a bare crossing site; every side hears which
    // class was blown and the response follows a minute later.
    void Blow(ScenRealForce* blower);
    // A minute after a blow: the terrain, routes, tasks and units catch up,
    // the blast strikes the units round the crossing and every side replans.
    void RespondToBlown(std::int32_t classBefore);
    // A minute after a completed upgrade: the class rises, the bridging tasks
    // end now and every side replans.
    void RespondToUpgraded(std::int32_t classBefore);
    // Fills the blast of blowing a crossing of the class and returns its
    // strength (0 for a class that has nothing to blow).
    static CPodFloat ComputeDemolitionBlast(ScenBlastEffect& blast, std::int32_t classBefore);
    // The half-width of the square whose area is the blast circle's.
    static std::int32_t GetBlastHalfWidth(const ScenBlastEffect& blast);

private:
    void RetaskAfterBlow(ScenSide& side);
    void RetaskAfterUpgrade(ScenSide& side);
    void CorrectPlayerPlanAfterBlow(ScenSide& side);
    void CorrectPlayerPlanAfterUpgrade(ScenSide& side);
    // The side's staff, or its human player without staff, plans again.
    void ReplanSide(ScenSide& side, bool blown);
    void SnapTaskRoutes();
    void ApplyDemolitionBlast(std::int32_t classBefore);
    void RetimeBridgingTasks();
    void AppendMission(MissionList& missions, ScenMissionPlan* plan);
    // A denying or crossing mission: both need a bridge to act on.
    void AddPassageMission(MissionList& missions, ScenMissionPlan* plan);

    std::int32_t m_crossingClass = kCrossingPoint;
    std::int32_t m_previousClass = kCrossingPoint;
    std::int32_t m_demolitionWork = 0;
    std::int32_t m_bridgingWork = 0;
    // Resolves in the bound map's database, not the scenario's.
    CPodIDPtr<MapLine> m_mapLine;
    MissionList m_denyingMissions;
    MissionList m_crossingMissions;
    MissionList m_bridgingMissions;
    CPodIDPtr<ScenCrossingEvent> m_crossingEvent;
};
