#pragma once

// Support for the scenario and event tests: a plain test event, temporary
// files, and the fixture scenario built on the fixture map and establishment
// database.

#include "estab/EstabPodDatabase.h"
#include "estab/EstabSampleBuilder.h"
#include "events/ScenEvent.h"
#include "map/Map.h"
#include "map/MapBuilder.h"
#include "map/MapContainer.h"
#include "map/MapLine.h"
#include "map/MapPodDatabase.h"
#include "map/MapTerrainTable.h"
#include "pod/CPodArchive.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// An event of the tests only. Its class ID lies above every class of the
// game's table, in the test programs alone. Its type and task links are
// stored, so that a saved list can be checked after reopening.
class TestTimedEvent : public ScenEvent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 199; }
    static constexpr const char* GetStaticClassName() { return "TestTimedEvent"; }
    static constexpr std::int32_t kMoveEventType = 9;

    void Serialize(CPodArchive& archive) override
    {
        ScenEvent::Serialize(archive);
        archive.SerializeInt32(eventType);
        archive.SerializeByte(links.isTaskEvent);
        archive.SerializeInt32(links.taskID);
        archive.SerializeInt32(links.taskForceID);
        archive.SerializeInt32(links.unitAheadID);
    }
    const CPodClass& GetClass() const override;
    std::int32_t GetEventType() const override { return eventType; }
    void Execute() override
    {
        if (log != nullptr)
            log->push_back(GetObjectID());
        if (onExecute)
            onExecute(*this);
    }
    TaskLinks GetTaskLinks() const override { return links; }

    std::int32_t eventType = 1;
    TaskLinks links;
    // Not stored.
    std::vector<std::int32_t>* log = nullptr;
    std::function<void(TestTimedEvent&)> onExecute;
};

// Registered at program start, like the game's own classes.
inline const CPodClassImp<TestTimedEvent, CPodFactoryImp<TestTimedEvent>> g_scenTestEventClass(
    ScenEvent::GetStaticClassID(), *CPodClassRegistry::Get());

inline const CPodClass& TestTimedEvent::GetClass() const
{
    return g_scenTestEventClass;
}

// A file name in the temporary folder, removed with its index file.
class ScenTestFile
{
public:
    explicit ScenTestFile(const char* extension = ".tvs")
    {
        static std::atomic<int> counter{0};
        m_path = (std::filesystem::temp_directory_path() /
                  ("scen-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + extension))
                     .string();
    }
    ~ScenTestFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_path + ".index", ignored);
    }
    ScenTestFile(const ScenTestFile&) = delete;
    ScenTestFile& operator=(const ScenTestFile&) = delete;
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};

inline constexpr std::int32_t kScenTestNodeDataSize = 256;
inline constexpr std::int32_t kScenTestStartMinutes = 44 * 365 * 1440 + 6 * 60;

// A scenario database in memory with its root (object 1) and header.
struct ScenTestScenario
{
    ScenTestScenario()
    {
        scenario = new ScenScenario();
        database->AddObject(scenario);
        scenario->SetName("Fixture");
        scenario->SetMapFileName("Fixture.tvp");
        scenario->SetEstabFileName("Fixture.tve");
        scenario->SetStartTime(FPDateTime(kScenTestStartMinutes));
        scenario->SetCurrentTime(FPDateTime(kScenTestStartMinutes));
        scenario->SetEndTime(FPDateTime(kScenTestStartMinutes + 2 * 1440));
        ScenScenarioHeader header;
        header.Name = "Fixture";
        header.Write(*database);
    }

    // A test event added to the database, with a time; not posted.
    TestTimedEvent* AddEvent(std::int32_t minute, std::vector<std::int32_t>* log = nullptr)
    {
        auto* event = new TestTimedEvent();
        database->AddObject(event);
        event->SetTime(FPDateTime(kScenTestStartMinutes + minute));
        event->log = log;
        return event;
    }
    // A test event of the given object ID (the ordering value follows it).
    TestTimedEvent* AddEventWithID(std::int32_t objectID, std::int32_t minute)
    {
        auto* event = new TestTimedEvent();
        event->SetObjectID(objectID);
        database->AddObject(event);
        event->SetTime(FPDateTime(kScenTestStartMinutes + minute));
        return event;
    }

    // Writes the database at the data version and opens it again (the root
    // is then the reopened one).
    bool WriteAndReopen(const std::string& path, std::int32_t version = ScenVersions::kScenVersionCurrent)
    {
        if (!database->Create(path, version, kScenTestNodeDataSize))
            return false;
        database->Close();
        scenario = nullptr;
        database = std::make_unique<ScenPodDatabase>();
        std::string message;
        if (!database->OpenScenario(path, CPodDatabase::kModeReadWrite, message)) {
            ADD_FAILURE() << message;
            return false;
        }
        scenario = database->GetScenario();
        return scenario != nullptr;
    }

    std::unique_ptr<ScenPodDatabase> database = std::make_unique<ScenPodDatabase>();
    ScenScenario* scenario = nullptr;
};

// The fixture map: the default map with one line on each crossing layer.
struct ScenTestMap
{
    ScenTestMap()
    {
        map = MapBuilder(&database).BuildNewMap(100, 0);
        for (const std::int32_t code : {46, 47, 48, 49, 53})
            AddLine(code, {{1000 + code * 10, 2000}, {1000 + code * 10, 2400}});
        map->GetTerrainTable()->EnsureBuilt();
    }
    MapLine* AddLine(std::int32_t code, std::initializer_list<FPPoint<std::int32_t>> points)
    {
        auto* layer = dynamic_cast<MapContainer*>(map->GetLayerByCode(code));
        EXPECT_NE(layer, nullptr) << code;
        auto* line = new MapLine;
        for (const FPPoint<std::int32_t>& point : points)
            line->AddPoint(point);
        database.AddObject(line);
        if (layer != nullptr)
            layer->AddChild(line);
        return line;
    }

    MapPodDatabase database;
    Map* map = nullptr;
};

// The fixture establishment database.
struct ScenTestEstab
{
    ScenTestEstab() { EstabSampleBuilder(database).Build(); }
    EstabPodDatabase database;
};
