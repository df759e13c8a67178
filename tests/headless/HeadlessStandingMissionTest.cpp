// At the start of the sample battle every unit on the map without orders
// holds a standing mission where it stands; a saved game keeps them and the
// replay of the game matches.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "app/GameDocument.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectsOf.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kStandingSampleSource = TARVEX_SAMPLE_SOURCE;
constexpr std::int32_t kStandingSaveMinute = 2;

using HeadlessStandingMissionTest = HeadlessSampleSeedOneTest;

bool HeadlessStandingHolds(const ScenTask* task)
{
    return task != nullptr &&
           (task->GetType() == TaskType::kHold || task->GetType() == TaskType::kOnCallSupport) &&
           task->GetFormationType() == kScenFormationInSitu;
}

// A Current standing mission of the unit: its objective and mission task
// hold In-Situ where it stands.
bool HeadlessHasStandingMission(const ScenRealForce& unit)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans()) {
        const ScenMissionPlan* plan = entry.Get();
        if (plan != nullptr && plan->GetStatus() == ScenMissionPlan::kStatusCurrent &&
            plan->GetBossTask() == nullptr && HeadlessStandingHolds(plan->GetObjectiveTask()) &&
            HeadlessStandingHolds(plan->GetMissionTask()) &&
            plan->GetMissionTask()->GetLocation() == unit.GetLocation())
            return true;
    }
    return false;
}

// Whether the unit has a mission for orders it received.
bool HeadlessHasOrderedMission(const ScenRealForce& unit)
{
    if (const ScenOpPlan* opPlan = unit.GetOpPlan())
        for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
            if (entry.Get() != nullptr && entry.Get()->GetBossTask() != nullptr)
                return true;
    return false;
}

// The units on the map that are given no orders from the start (the
// computer side's plan writes its orders into the scenario as plan tasks of
// no mission; a side's top headquarters takes the side's tasks as
// missions), and how many of them hold a standing mission and stand.
struct HeadlessStandingCount
{
    std::int32_t unordered = 0;
    std::int32_t standing = 0;
};

HeadlessStandingCount HeadlessCountStanding(CPodDatabase& database)
{
    HeadlessStandingCount count;
    for (const CPtr<ScenRealForce>& unit : CPodObjectsOf<ScenRealForce>(database)) {
        if (!unit->IsOnMap())
            continue;
        const ScenTask* task = unit->GetTask();
        if ((task != nullptr && task->GetMissionPlan() == nullptr) || HeadlessHasOrderedMission(*unit))
            continue;
        ++count.unordered;
        if (HeadlessHasStandingMission(*unit) && HeadlessStandingHolds(task))
            ++count.standing;
    }
    return count;
}

TEST_F(HeadlessStandingMissionTest, UnitsWithoutOrdersHoldAStandingMissionThatASavedGameKeeps)
{
    settings.computerPlan = HeadlessPlan::Load(kStandingSampleSource / "computer-plan.json");
    settings.minutes = kStandingSaveMinute;
    HeadlessStandingCount atStart;
    bool seen = false;
    settings.afterMinute = [&](ScenScenario& scenario) {
        if (!seen) {
            atStart = HeadlessCountStanding(*scenario.GetDatabase());
            seen = true;
        }
    };
    const std::filesystem::path saved = temp.Path() / "standing.tvs";
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessSamplePlayAndSave(settings, saved, summary)) << summary.error;
    ASSERT_TRUE(seen);
    EXPECT_GT(atStart.unordered, 0);
    EXPECT_EQ(atStart.standing, atStart.unordered);

    GameDocument reopened;
    reopened.OpenForPlay(saved);
    ASSERT_NE(reopened.GetScenario(), nullptr);
    const HeadlessStandingCount kept = HeadlessCountStanding(*reopened.GetScenario()->GetDatabase());
    EXPECT_EQ(kept.unordered, atStart.unordered);
    EXPECT_EQ(kept.standing, atStart.standing);

    settings.afterMinute = nullptr;
    settings.recording = temp.Path() / "replayed.tvr";
    HeadlessGame::Summary replayed;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, replayed)) << replayed.error;
    EXPECT_EQ(replayed.verdict, HeadlessGame::Verdict::Matches);
}
} // namespace
