#pragma once

#include "foundation/FPPoint.h"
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

    MissionList& GetDenyingMissions() noexcept { return m_denyingMissions; }
    MissionList& GetCrossingMissions() noexcept { return m_crossingMissions; }
    MissionList& GetBridgingMissions() noexcept { return m_bridgingMissions; }

private:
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
