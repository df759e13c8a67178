#include "scenario/ScenCrossingPoint.h"

#include "map/MapLine.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPtr.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenVersions.h"

#include <algorithm>
#include <array>

namespace
{
const CPodClassImp<ScenCrossingPoint, CPodFactoryImp<ScenCrossingPoint>>
    s_scenCrossingPointClass(CPodPersistent::GetStaticClassID(), *CPodClassRegistry::Get());

constexpr std::array<std::string_view, ScenCrossingPoint::kClassCount> kScenCrossingClassNames{
    "Crossing Point", "Ferry", "Light Road Bridge", "Medium Road Bridge", "Heavy Road Bridge", "Rail Bridge"};

// Map layer codes of the crossing layers.
constexpr std::int32_t kScenCrossingHeavyBridgeLayer = 46;
constexpr std::int32_t kScenCrossingMediumBridgeLayer = 47;
constexpr std::int32_t kScenCrossingLightBridgeLayer = 48;
constexpr std::int32_t kScenCrossingFerryLayer = 49;
constexpr std::int32_t kScenCrossingPointLayer = 50;
constexpr std::int32_t kScenCrossingRailBridgeLayer = 53;

// A reference that names no object is kept as the null reference.
void ScenCrossingClearEmptyLine(CPodIDPtr<MapLine>& line)
{
    if (line.GetObjectID() == CPodPersistent::kNoObjectID)
        line.SetNull();
}
} // namespace

ScenCrossingPoint::ScenCrossingPoint() : m_mapLine(&ScenScenario::GetCurrentMapDatabase) {}

ScenCrossingPoint::~ScenCrossingPoint() = default;

const CPodClass& ScenCrossingPoint::GetClass() const
{
    return s_scenCrossingPointClass;
}

void ScenCrossingPoint::Serialize(CPodArchive& archive)
{
    CPodPersistent::Serialize(archive);
    archive.SerializeIntAsByte(m_crossingClass);
    if (archive.GetVersion() >= ScenVersions::kScenVersionCrossingPreviousClass)
        archive.SerializeIntAsByte(m_previousClass);
    else if (archive.IsLoading())
        m_previousClass = m_crossingClass;
    archive.SerializeInt32(m_demolitionWork);
    archive.SerializeInt32(m_bridgingWork);
    m_mapLine.Serialize(archive);
    m_denyingMissions.Serialize(archive);
    m_crossingMissions.Serialize(archive);
    m_bridgingMissions.Serialize(archive);
    m_crossingEvent.Serialize(archive);
    ScenCrossingClearEmptyLine(m_mapLine);
}

void ScenCrossingPoint::Delete()
{
    const CPtr<ScenCrossingPoint> keepAlive(this);
    if (CPodDatabase* database = GetDatabase())
        database->DeleteObject(this);
}

std::string_view ScenCrossingPoint::GetClassName(std::int32_t crossingClass)
{
    if (crossingClass < 0 || crossingClass >= kClassCount)
        return {};
    return kScenCrossingClassNames[static_cast<std::size_t>(crossingClass)];
}

std::int32_t ScenCrossingPoint::GetLayerCodeOfClass(std::int32_t crossingClass)
{
    switch (crossingClass) {
    case kCrossingPoint:
        return kScenCrossingPointLayer;
    case kFerry:
        return kScenCrossingFerryLayer;
    case kMediumRoadBridge:
        return kScenCrossingMediumBridgeLayer;
    case kHeavyRoadBridge:
        return kScenCrossingHeavyBridgeLayer;
    case kRailBridge:
        return kScenCrossingRailBridgeLayer;
    default:
        return kScenCrossingLightBridgeLayer;
    }
}

std::int32_t ScenCrossingPoint::GetClassOfLayerCode(std::int32_t layerCode)
{
    switch (layerCode) {
    case kScenCrossingHeavyBridgeLayer:
        return kHeavyRoadBridge;
    case kScenCrossingMediumBridgeLayer:
        return kMediumRoadBridge;
    case kScenCrossingLightBridgeLayer:
        return kLightRoadBridge;
    case kScenCrossingFerryLayer:
        return kFerry;
    case kScenCrossingRailBridgeLayer:
        return kRailBridge;
    default:
        return kCrossingPoint;
    }
}

std::int32_t ScenCrossingPoint::GetClassRank(std::int32_t crossingClass)
{
    switch (crossingClass) {
    case kFerry:
        return 1;
    case kLightRoadBridge:
        return 2;
    case kMediumRoadBridge:
        return 3;
    case kHeavyRoadBridge:
    case kRailBridge:
        return 4;
    default:
        return 0;
    }
}

void ScenCrossingPoint::SetCrossingClass(std::int32_t crossingClass)
{
    m_crossingClass = crossingClass;
    MarkModified();
}

void ScenCrossingPoint::SetDemolitionWork(std::int32_t work)
{
    m_demolitionWork = work;
    MarkModified();
}

std::int64_t ScenCrossingPoint::GetRequiredBridgingWork() const
{
    std::int64_t base = 0;
    switch (m_crossingClass) {
    case 0:
    case 1: base = 10000; break;
    case 2: base = 20000; break;
    case 3: base = 40000; break;
    default: return 0;
    }
    std::int64_t length = 0;
    if (const MapLine* line = GetMapLine())
        for (std::uint32_t index = 1; index < line->GetPointCount(); ++index)
            length += line->GetPoint(index - 1).DistanceTo(line->GetPoint(index));
    return base * std::max<std::int64_t>(length, 100) / 100;
}

void ScenCrossingPoint::SetBridgingWork(std::int32_t work)
{
    m_bridgingWork = work;
    MarkModified();
}

MapLine* ScenCrossingPoint::GetMapLine() const
{
    return m_mapLine.Get();
}

void ScenCrossingPoint::SetMapLine(MapLine* line)
{
    m_mapLine = line;
    MarkModified();
}

bool ScenCrossingPoint::HasMapLine() const
{
    if (m_mapLine.GetObjectID() == kNoObjectID)
        return false;
    const MapLine* line = m_mapLine.Get();
    return line != nullptr && line->GetPointCount() > 0;
}

FPPoint<std::int32_t> ScenCrossingPoint::GetLocation() const
{
    const MapLine* line = m_mapLine.Get();
    if (line == nullptr || line->GetPointCount() == 0)
        return {};
    const FPPoint<std::int32_t> first = line->GetPoint(0);
    const FPPoint<std::int32_t> last = line->GetPoint(line->GetPointCount() - 1);
    // In 64 bits: coordinates from a damaged map must not overflow.
    const auto middle = [](std::int32_t a, std::int32_t b) {
        const std::int64_t low = std::min(a, b);
        const std::int64_t high = std::max(a, b);
        return static_cast<std::int32_t>(low + (high - low) / 2);
    };
    return {middle(first.x, last.x), middle(first.y, last.y)};
}
