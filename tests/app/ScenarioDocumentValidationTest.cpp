// The check of an opened scenario: which problems it finds, in which words,
// and the refusal that lists them.

#include "app/GameDocument.h"
#include "app/ScenarioDocument.h"
#include "estab/EstabForce.h"
#include "estab/EstabSide.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenTestSupport.h"
#include "scenario/ScenVictoryCondition.h"
#include "tasks/ScenTask.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Times in these tests are minutes of the day, so 10 * kHour is 600 and 14 * kHour is 840.
constexpr std::int32_t kHour = 60;

// Two sides, each a single unit on the map with an establishment and men,
// and a task with victory points over the whole battle (10:00 to 14:00 of
// the fixture's first day).
class ValidationWorld
{
public:
    // Builds a scenario that passes the check, so that each test can break one thing and expect
    // just the messages for it. The establishment is looked up before the loop because AddUnit
    // gives it to each unit.
    ValidationWorld() : document(ScenarioDocument::Kind::Game)
    {
        document.SetEstabDatabase(&estab.database);
        CPodObjectIterator<EstabForce> first(&estab.database);
        firstEstab = first.Current();
        fixture.scenario->SetName("Ridge");
        fixture.scenario->SetStartTime(At(10 * kHour));
        fixture.scenario->SetCurrentTime(At(10 * kHour));
        fixture.scenario->SetEndTime(At(14 * kHour));
        CPodObjectIterator<EstabSide> estabSides(&estab.database);
        for (int i = 0; i < 2; ++i) {
            sides[i] = new ScenSide();
            fixture.database->AddObject(sides[i]);
            fixture.scenario->AddSide(sides[i]);
            // Moves on with each side, so the two get different establishment sides as long as the
            // database has enough; a side beyond the last is left without one.
            if (!estabSides.AtEnd()) {
                sides[i]->SetEstabSide(estabSides.Current());
                estabSides.Next();
            }
            units[i] = AddUnit(sides[i], nullptr, "HQ " + std::to_string(i));
            // AddUnit only lists the unit with its side; being the top force is a separate link,
            // which a test can cut on its own.
            sides[i]->SetTopForce(units[i]);
        }
        // Set after the loop, since both sides must exist before they can point at each other.
        sides[0]->SetEnemySide(sides[1]);
        sides[1]->SetEnemySide(sides[0]);
        for (ScenSide* side : sides)
            AddTask(side, 10 * kHour, 14 * kHour, 10);
    }

    static FPDateTime At(std::int32_t minuteOfDay) { return FPDateTime(kScenTestStartMinutes + minuteOfDay); }

    // Gives a unit that raises no message: on the map, 100 men, with an establishment. Links are
    // made in both directions, between unit and side and, where a superior is given, between
    // superior and subordinate. The returned pointer is for changing the unit afterwards, not for
    // deleting it.
    ScenRealForce* AddUnit(ScenSide* side, ScenRealForce* superior, const std::string& name)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetSide(side);
        unit->SetName(name);
        unit->SetStatus(kScenForceOnMap);
        unit->SetEstab(firstEstab);
        unit->SetPersonnel(100);
        side->AddForce(unit);
        if (superior != nullptr) {
            unit->SetSuperior(superior);
            superior->AddSubordinate(unit);
        }
        return unit;
    }

    ScenTask* AddTask(ScenSide* side, std::int32_t start, std::int32_t end, std::int32_t points)
    {
        auto* task = new ScenTask();
        fixture.database->AddObject(task);
        task->SetStart(At(start));
        task->SetEnd(At(end));
        side->AddSideTask(task);
        // Points are not a property of the task: they sit in a victory condition that has the task
        // as its objective. Zero points therefore means a task without a condition.
        if (points > 0) {
            auto* condition = new ScenVictoryCondition();
            fixture.database->AddObject(condition);
            condition->SetObjective(task);
            condition->SetOccupationPoints(points);
            side->AddVictoryCondition(condition);
        }
        return task;
    }

    // Empties only the side's list; victory conditions made for the old tasks stay with the side.
    void ClearTasks(ScenSide* side) { side->GetSideTasks().clear(); }

    // "{0}" and "{1}" in a line stand for the two sides' names.
    std::vector<std::string> Named(std::vector<std::string> lines) const
    {
        // Works on its own copy of the lines. The search restarts at the beginning after each
        // replacement, so a side's name must not contain its own token.
        for (std::string& line : lines)
            for (int i = 0; i < 2; ++i) {
                const std::string token = "{" + std::to_string(i) + "}";
                for (std::size_t at = line.find(token); at != std::string::npos; at = line.find(token))
                    line.replace(at, token.size(), sides[i]->GetName());
            }
        return lines;
    }

    std::vector<std::string> Validate()
    {
        // Starts empty on each call and is returned whole, so comparing it checks the order of the
        // messages and that there are no extra ones.
        std::vector<std::string> messages;
        ScenarioDocument::ValidateScenario(*fixture.scenario, *fixture.database, messages);
        return messages;
    }

    // Declared before the document and the fixture, which both refer to its contents, and so
    // destroyed after them.
    ScenTestEstab estab;
    ScenarioDocument document;
    ScenTestScenario fixture;
    EstabForce* firstEstab = nullptr;
    ScenSide* sides[2] = {};
    ScenRealForce* units[2] = {};
};

TEST(ScenarioDocumentValidationTest, AWellFormedScenarioHasNoProblems)
{
    ValidationWorld world;
    EXPECT_EQ(world.Validate(), std::vector<std::string>());
}

TEST(ScenarioDocumentValidationTest, OrdersAndCoverage)
{
    struct Case
    {
        const char* name;
        // Pairs of start and end, where the battle runs from 600 to 840. A task's last minute
        // counts as covered, so after one ending at 720 the next may start at 721, while 722
        // leaves minute 721 open. Overlap is allowed: 600 to 720 followed by 715 to 840 reaches
        // the end.
        std::vector<std::pair<std::int32_t, std::int32_t>> redTasks;  // minute of day
        bool gameOver;
        std::vector<std::string> expected;
    } const cases[] = {
        {"one task over the whole period", {{600, 840}}, false, {}},
        {"a task one minute late reports the start, not the coverage", {{601, 840}}, false,
         {"Ridge - Side '{0}' does not have any task that starts at the beginning of the scenario!"}},
        {"a following task in the next minute covers", {{600, 720}, {721, 840}}, false, {}},
        {"a gap of one minute stops the coverage", {{600, 720}, {722, 840}}, false,
         {"Ridge - Side '{0}' does not have tasks that cover the whole period of the scenario!"}},
        {"a task inside another is skipped", {{600, 720}, {630, 700}, {715, 840}}, false, {}},
        {"order does not matter", {{721, 840}, {600, 720}}, false, {}},
        {"a game that is over reports no coverage", {{600, 720}}, true, {}},
        {"a side without standing orders is left to its player", {}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ValidationWorld world;
        // The default task covers the whole battle and would hide any gap. The other side keeps
        // its own, so it adds no messages.
        world.ClearTasks(world.sides[0]);
        // Each task gets points, which keeps the message about missing victory points out of the
        // results.
        for (const auto& [start, end] : c.redTasks)
            world.AddTask(world.sides[0], start, end, 5);
        // The tasks of this case stop at 720, well short of 840, so only the ended game accounts
        // for the empty list.
        if (c.gameOver)
            world.fixture.scenario->SetGameOver();
        EXPECT_EQ(world.Validate(), world.Named(c.expected));
    }
}

TEST(ScenarioDocumentValidationTest, TasksWithoutVictoryPointsAreReported)
{
    ValidationWorld world;
    world.ClearTasks(world.sides[1]);
    world.AddTask(world.sides[1], 600, 840, 0);
    // The condition of the removed task is still attached to the side, yet the message is
    // expected: points count only through a task the side still has.
    EXPECT_EQ(world.Validate(), world.Named({"Ridge - Side '{1}' does not have any task that has victory points set!"}));
}

TEST(ScenarioDocumentValidationTest, UnitProblems)
{
    ValidationWorld world;
    // A sound subordinate as a counter-check: no message may name it.
    ScenRealForce* company = world.AddUnit(world.sides[0], world.units[0], "1st Company");
    ScenRealForce* destroyed = world.AddUnit(world.sides[0], world.units[0], "Lost Platoon");
    // No men, just like the empty section below, but the destroyed status excuses it from the
    // report.
    destroyed->SetPersonnel(0);
    destroyed->SetStatus(kScenForceDestroyed);
    ScenRealForce* empty = world.AddUnit(world.sides[0], world.units[0], "Empty Section");
    empty->SetPersonnel(0);
    ScenRealForce* noEstab = world.AddUnit(world.sides[1], world.units[1], "Unknown");
    // Still has its 100 men, so the missing establishment is its only problem.
    noEstab->SetEstab(nullptr);
    const std::vector<std::string> messages = world.Validate();
    // IDs are handed out by the database, so the expected text is put together at run time. The
    // space before the closing bracket belongs to the message.
    const auto id = [](const ScenRealForce* unit) { return std::to_string(unit->GetObjectID()); };
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Ridge - Unit 'Empty Section' (ID = " + id(empty) + " ) has no Personnel!",
                            "Ridge - Unit 'Unknown' (ID = " + id(noEstab) + " ) has no Establishment!",
                        }));
    (void)company;
}

TEST(ScenarioDocumentValidationTest, ASideWithoutForcesOrUnitsOnTheMap)
{
    ValidationWorld world;
    // The unit remains in the side's list and on the map; the missing top force alone brings the
    // message, and no second one about the map follows for this side.
    world.sides[1]->SetTopForce(nullptr);
    // This side keeps its top force, but its single unit is no longer on the map.
    world.units[0]->SetStatus(kScenForceReinforcement);
    EXPECT_EQ(world.Validate(), world.Named({
                                    "Ridge - Side '{0}' has no units on map at all!",
                                    "Ridge - Side '{1}' has no forces at all!",
                                }));
}

TEST(ScenarioDocumentValidationTest, TheRefusalNamesOneReasonOrSeveral)
{
    // One message gives "reason", two give "reasons". A blank line follows the heading, and
    // messages are separated by one line break with none after the last.
    EXPECT_EQ(GameDocument::ComposeValidationRefusal({"A"}),
              "This scenario cannot be played for the following reason:\n\nA");
    EXPECT_EQ(GameDocument::ComposeValidationRefusal({"A", "B"}),
              "This scenario cannot be played for the following reasons:\n\nA\nB");
}

TEST(ScenarioDocumentValidationTest, OrdersDelayLabels)
{
    struct Case
    {
        // The labels go up in quarters from 0 to 1; a factor above 1, such as 5, keeps the last
        // label.
        CPodFloat factor;
        const char* label;
    } const cases[] = {
        {CPodFloat(0), "None"},           {CPodFloat::FromRatio(1, 4), "Partial"},
        {CPodFloat::FromRatio(1, 2), "Regular"}, {CPodFloat::FromRatio(3, 4), "Realistic"},
        {CPodFloat(1), "Painfully Realistic"},   {CPodFloat(5), "Painfully Realistic"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(GameDocument::GetOrdersDelayLabel(c.factor), c.label) << c.factor.ToDouble();
}
} // namespace
