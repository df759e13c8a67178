// Reads arbitrary bytes as the player's plan that a send-orders action and a
// recording carry, at one of the data versions its tasks' layout gates, with
// its force, side and crossing references resolving in a small scenario
// database (two sides, six units, a crossing point). The first byte picks the
// version. A plan that reads must hold no more tasks and numbers than its
// caps, write itself back in the current form, read that again to the same bytes, and survive the
// sender's preparation and the player plan's application.

#include "app/GamePlan.h"
#include "app/GameTask.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodByteArchive.h"
#include "pod/CPtr.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
constexpr std::int32_t kPlanFuzzVersions[] = {
    ScenVersions::kScenVersionCurrent,
    ScenVersions::kScenVersionPlanTaskOptionFlag10 - 1,
    ScenVersions::kScenVersionPlanTaskChangeLevel - 1,
    ScenVersions::kScenVersionPlanSide - 1,
    ScenVersions::kScenVersionPlanTaskChangeByteTwoValues - 1,
    ScenVersions::kScenVersionPlanTaskChangeByteOneBelow - 1,
    ScenVersions::kScenVersionPlanTaskCrossing - 1,
    ScenVersions::kScenVersionPlanTaskOptionFlags - 1,
};

struct PlanFuzzWorld
{
    PlanFuzzWorld()
    {
        scenario->SetStartTime(FPDateTime(60000));
        scenario->SetCurrentTime(FPDateTime(60000));
        scenario->SetEndTime(FPDateTime(63000));
        database.AddObject(scenario.Get());
        for (ScenSide*& side : sides) {
            side = new ScenSide();
            database.AddObject(side);
            scenario->AddSide(side);
        }
        sides[0]->SetEnemySide(sides[1]);
        sides[1]->SetEnemySide(sides[0]);
        for (std::size_t i = 0; i < units.size(); ++i) {
            ScenSide* side = sides[i < 4 ? 0 : 1];
            units[i] = new ScenRealForce();
            database.AddObject(units[i]);
            units[i]->SetSide(side);
            units[i]->SetStatus(kScenForceOnMap);
            side->AddForce(units[i]);
        }
        for (std::size_t i = 1; i < 4; ++i) {
            units[0]->AddSubordinate(units[i]);
            units[i]->SetSecondSuperior(units[0]);
        }
        units[4]->AddSubordinate(units[5]);
        units[5]->SetSecondSuperior(units[4]);
        sides[0]->SetTopForce(units[0]);
        sides[1]->SetTopForce(units[4]);
        for (ScenSide* side : sides) {
            auto* onMap = new ScenForceGroup();
            database.AddObject(onMap);
            onMap->SetStatus(kScenForceOnMap);
            onMap->SetRootForceAndSubordinates(side->GetTopForce());
            side->GetOnMapForceGroup() = onMap;
        }
        database.AddObject(new ScenCrossingPoint());
        auto* command = new ScenCommand();
        database.AddObject(command);
        command->SetSide(sides[0]);
        player = new ScenHumanPlayer();
        database.AddObject(player);
        player->SetCommand(command);
        player->SetNameAndCreatePlan("Fuzz");
    }

    CPtr<ScenScenario> scenario{new ScenScenario()};
    ScenPodDatabase database;
    std::array<ScenSide*, 2> sides{};
    std::array<ScenRealForce*, 6> units{};
    ScenHumanPlayer* player = nullptr;
};

// The site names the check that failed.
void PlanFuzzCheck(bool condition, const char* site)
{
    if (!condition) {
        std::fprintf(stderr, "plan check failed: %s\n", site);
        std::abort();
    }
}

std::vector<std::uint8_t> PlanFuzzStore(GamePlan& plan, std::int32_t version, CPodObjectStore* store)
{
    CPodByteArchive archive(version, store);
    plan.Serialize(archive);
    return archive.GetBytes();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static PlanFuzzWorld world;
    if (size == 0)
        return 0;
    const std::int32_t version = kPlanFuzzVersions[data[0] % std::size(kPlanFuzzVersions)];
    GamePlan plan;
    plan.SetReferenceDatabase(&world.database);
    CPodByteArchive archive(data + 1, size - 1, version, &world.database);
    plan.Serialize(archive);
    if (archive.HasFailed()) {
        PlanFuzzCheck(plan.GetTasks().empty(), "failed read keeps no tasks");
        return 0;
    }
    PlanFuzzCheck(plan.GetTasks().size() <= static_cast<std::size_t>(GamePlan::kMaxTasks), "task cap");
    PlanFuzzCheck(plan.GetTaskNumbers().size() <= static_cast<std::size_t>(GamePlan::kMaxTaskNumbers), "number cap");
    for (const std::unique_ptr<GameTask>& task : plan.GetTasks())
        PlanFuzzCheck(task->GetWaypointCount() <= GameTask::kMaxWaypoints, "waypoint cap");

    // Older data is only ever read; what is written is the current form.
    const std::int32_t current = ScenVersions::kScenVersionCurrent;
    const std::vector<std::uint8_t> written = PlanFuzzStore(plan, current, &world.database);
    GamePlan again;
    again.SetReferenceDatabase(&world.database);
    CPodByteArchive reread(written.data(), written.size(), current, &world.database);
    again.Serialize(reread);
    PlanFuzzCheck(!reread.HasFailed() && reread.GetRemainingBytes() == 0, "written form reads whole");
    PlanFuzzCheck(PlanFuzzStore(again, current, &world.database) == written, "written form is stable");

    // What the simulation does with a received plan.
    again.SyncForceGroups();
    world.player->GetPlayerPlan()->ApplyGamePlan(again);
    world.player->GetPlayerPlan()->ClearTasks();
    return 0;
}
