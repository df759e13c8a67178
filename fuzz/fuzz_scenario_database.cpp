// Opens arbitrary bytes as a scenario file and does what opening a game does
// with it: check its versions and header, read and upgrade the scenario, bind
// it to a map (creating and drawing its crossing points, moving units and
// tasks onto enterable cells, seeding the sides' control grids) and walk its
// event list, sides, crossing points and the units near a point or in an area.
//
// With TARVEX_FUZZ_SCENARIO_SEEDS set to a folder, the start-up writes seed
// files there: a small scenario at the current data version and one in the
// old event-queue layout.

#include "events/ScenEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/GridLoc.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodException.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenForceInArea.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A plain event, so that event lists of the seeds hold something to order.
class FuzzTimedEvent : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 199; }
    static constexpr const char* GetStaticClassName() { return "FuzzTimedEvent"; }
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return 9; }
    void Execute() override {}
};
const CPodClassImp<FuzzTimedEvent, CPodFactoryImp<FuzzTimedEvent>> s_fuzzTimedEventClass(ScenEvent::GetStaticClassID(),
                                                                                       *CPodClassRegistry::Get());
const CPodClass& FuzzTimedEvent::GetClass() const
{
    return s_fuzzTimedEventClass;
}

const std::string& InputPath()
{
    // Never destroyed, so that the clean-up at exit can still use it.
    static const std::string* path = [] {
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        std::string folder = std::string(base) + "/fuzz-scenario-database-XXXXXX";
        if (mkdtemp(folder.data()) == nullptr)
            std::abort();
        auto* file = new std::string(folder + "/input.tvs");
        std::atexit([] {
            unlink(InputPath().c_str());
            rmdir(InputPath().substr(0, InputPath().rfind('/')).c_str());
        });
        return file;
    }();
    return *path;
}

// The map every input is bound to: the default map with crossing lines.
Map& FuzzMap()
{
    static MapPodDatabase* database = [] {
        auto* mapDatabase = new MapPodDatabase();
        Map* map = MapBuilder(mapDatabase).BuildNewMap(100, 0);
        for (const std::int32_t code : {46, 47, 48, 49, 53}) {
            auto* layer = dynamic_cast<MapContainer*>(map->GetLayerByCode(code));
            if (layer == nullptr)
                continue;
            auto* line = new MapLine;
            line->AddPoint({1000 + code * 10, 2000});
            line->AddPoint({1000 + code * 10, 2400});
            mapDatabase->AddObject(line);
            layer->AddChild(line);
        }
        map->GetTerrainTable()->EnsureBuilt();
        return mapDatabase;
    }();
    return *database->GetMap();
}

void WriteSeed(const std::string& path, std::int32_t version)
{
    ScenPodDatabase database;
    auto* scenario = new ScenScenario();
    database.AddObject(scenario);
    scenario->SetName("Seed");
    scenario->SetMapFileName("Seed.cvm");
    scenario->SetStartTime(FPDateTime(23136840));
    scenario->SetCurrentTime(FPDateTime(23136840));
    scenario->SetEndTime(FPDateTime(23136840 + 1440));
    auto* side = new ScenSide();
    database.AddObject(side);
    scenario->AddSide(side);
    auto* enemy = new ScenSide();
    database.AddObject(enemy);
    scenario->AddSide(enemy);
    side->SetEnemySide(enemy);
    enemy->SetEnemySide(side);
    for (ScenSide* owner : {side, enemy}) {
        auto* unit = new ScenRealForce();
        database.AddObject(unit);
        unit->SetSide(owner);
        unit->SetStatus(kScenForceOnMap);
        unit->SetLocation({owner == side ? 1200 : 3800, 2200});
        owner->AddForce(unit);
    }
    auto* task = new ScenTask();
    database.AddObject(task);
    CPodVector<FPPoint<std::int32_t>> waypoints;
    waypoints.push_back({1500, 2200});
    waypoints.push_back({2500, 2300});
    task->SetWaypoints(waypoints);
    side->AddSideTask(task);
    auto* condition = new ScenVictoryCondition();
    database.AddObject(condition);
    condition->SetSide(side);
    condition->SetDescription("Seed");
    for (int i = 0; i < 4; ++i) {
        auto* event = new FuzzTimedEvent();
        database.AddObject(event);
        event->SetTime(FPDateTime(23136840 + i % 2));
        scenario->PostEvent(event);
    }
    ScenScenarioHeader header;
    header.Name = "Seed";
    header.Texts = {"seed"};
    header.Write(database);
    database.Create(path, version, 256);
}

void Walk(ScenPodDatabase& database, ScenScenario& scenario)
{
    scenario.SetMap(&FuzzMap());
    (void)scenario.GetEvents().GetObjectIDs();
    (void)scenario.GetEvents().CheckEntries();
    for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i)
        (void)scenario.GetSide(i);
    (void)scenario.FindNearestCrossingPoint({1500, 2200});
    (void)scenario.GetDeploymentAt({1500, 2200});
    (void)scenario.GetMaxDeploymentWithin({1500, 2200}, 300);
    (void)scenario.GetName();
    (void)scenario.ResolveMapFile();
    (void)scenario.GetDayCount();
    for (const auto& [objectID, entry] : database.GetClassIndex(ScenVictoryCondition::GetStaticClassID()))
        if (auto* condition = dynamic_cast<ScenVictoryCondition*>(
                database.GetObject(ScenVictoryCondition::GetStaticClassID(), objectID)))
            (void)condition->GetSide().Get();
    std::vector<CPodPtr<ScenRealForce>> near;
    scenario.CollectForcesWithin({1500, 2200}, 3000, near);
    std::vector<ScenForceInArea> inArea;
    scenario.CollectForcesInRect({1000, 1000, 4000, 4000}, inArea);
    for (const ScenForceInArea& record : inArea)
        scenario.RaiseDeploymentGrid(record.unit.Get(), record.unit->GetDeployment());
    // Post and cancel on whatever the file left in the list.
    if (ScenEvent* front = scenario.GetEvents().GetFront()) {
        scenario.CancelEvent(front);
        scenario.PostEvent(front);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    if (const char* folder = std::getenv("TARVEX_FUZZ_SCENARIO_SEEDS")) {
        WriteSeed(std::string(folder) + "/seed-current.tvs", ScenVersions::kScenVersionCurrent);
        WriteSeed(std::string(folder) + "/seed-event-queue.tvs", ScenVersions::kScenVersionEventList - 1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    {
        std::ofstream out(InputPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    SetTerrainCellSize(kDefaultTerrainCellSize);
    ScenPodDatabase database;
    std::string message;
    try {
        if (!database.OpenScenario(InputPath(), CPodDatabase::kModeReadOnly, message))
            return 0;
        if (ScenScenario* scenario = database.GetScenario())
            Walk(database, *scenario);
    } catch (const CPodException&) {
        // "Database is corrupt": the reader's own refusal, which opening a
        // game turns into the document's refusal of the file (the program's
        // whole path is fuzzed by fuzz_scenario_document).
    }
    return 0;
}
