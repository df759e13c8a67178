// A unit's immediate reaction to its situation: the exits a unit takes by
// its role and rout state when nothing is within its fire.

#include "events/TaskEventTestWorld.h"

#include "events/ScenDefendEvent.h"
#include "foundation/Random.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

namespace
{
TEST(TaskDoctrineReactToThreatsTest, WithoutThreatsAUnitActsByItsRoleAndRoutState)
{
    struct Case
    {
        const char* name;
        std::int32_t role;
        std::int32_t rout;
        bool acts;
    } const cases[] = {
        // A fixed post only ever fires: with nothing in sight it does nothing.
        {"static", kEstabRoleStatic, kScenRoutNormal, false},
        // Halted or recovering and not shaken: it goes to ground.
        {"halted", kEstabRoleLine, kScenRoutHalted, true},
        {"recovering from a retreat", kEstabRoleLine, kScenRoutRetreatRecovery, true},
        {"recovering from a rout", kEstabRoleLine, kScenRoutRoutRecovery, true},
        // Falling back and not shaken: it goes on falling back.
        {"retreating", kEstabRoleLine, kScenRoutRetreating, false},
        {"routing", kEstabRoleLine, kScenRoutRouting, false},
        // Normal, unhurt and with nobody near: nothing to react to.
        {"normal", kEstabRoleLine, kScenRoutNormal, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TaskEventTestWorld world;
        ScenRealForce* unit = world.AddUnit(TaskType::kHold);
        unit->SetEstab(world.AddEstab(c.role));
        unit->SetPersonnel(100);
        unit->SetRoutStatus(c.rout);
        ScenTask& task = *unit->GetTask();
        task.SetLocation(unit->GetLocation());
        const std::uint64_t draws = GetRandomDrawCount();
        EXPECT_EQ(TaskDoctrine::ReactToThreats(task), c.acts);
        EXPECT_EQ(dynamic_cast<ScenDefendEvent*>(task.GetTaskEvent()) != nullptr, c.acts);
        EXPECT_EQ(unit->GetRoutStatus(), c.rout) << "no fall back and no halt";
        EXPECT_EQ(GetRandomDrawCount(), draws + 1) << "only the fire draw";
    }
}
} // namespace
