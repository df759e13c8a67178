// A machine keeps each tick's checksum terms of the last minutes from the
// checksum cache's journal, and can give every object's term at any kept
// tick exactly as the checksum dump listed it then.

#include "app/GameStateChecksum.h"
#include "app/GameStateChecksumCache.h"
#include "app/GameStateTermHistory.h"

#include "forcegroups/ScenForceGroup.h"
#include "forces/ForceTestWorld.h"
#include "foundation/Random.h"
#include "scenario/ScenSide.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Term = GameStateTermHistory::Term;

// The terms the checksum dump lists, in its order.
std::vector<Term> TermsOfDump(CPodDatabase& database)
{
    // Parses the text dump back into terms, so the history is compared with the dump's own output
    // and not with a second calculation. A line whose first word is none of the four known kinds
    // adds nothing, and the order of the lines is kept because the tests compare whole lists.
    std::vector<Term> terms;
    std::istringstream dump(DumpGameStateChecksumTerms(database));
    for (std::string line; std::getline(dump, line);) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "random") {
            // The state stands right behind the equals sign, so "random state=77" gives 77. The
            // random state belongs to no object and therefore carries the id 0.
            terms.push_back(Term{GameStateTermHistory::kRandomStateTerm, 0,
                                 std::stoi(line.substr(line.find('=') + 1))});
            continue;
        }
        // Runs parallel to the names below: the same index must mean the same kind in both arrays,
        // and the loop bound of 3 must follow when a kind is added.
        const std::uint8_t kinds[] = {GameStateTermHistory::kUnitTerm, GameStateTermHistory::kTaskTerm,
                                      GameStateTermHistory::kSideTerm};
        const char* names[] = {"unit", "task", "side"};
        for (std::size_t i = 0; i < 3; ++i)
            if (kind == names[i]) {
                std::int32_t id = 0;
                std::string term;
                words >> id >> term;
                // The third word holds name and value together: "unit 12 term=-5" is read as id 12
                // and the word "term=-5", and what follows the equals sign gives -5.
                terms.push_back(Term{kinds[i], id, std::stoi(term.substr(term.find('=') + 1))});
            }
    }
    return terms;
}

// A headquarters, a unit on a task and a side, played tick by tick: each
// tick one change, then the checksum with the journal kept.
class GameStateTermHistoryTest : public ::testing::Test
{
protected:
    GameStateTermHistoryTest()
    {
        head = world.AddUnit(world.builder.GetHeadquarters(), 50);
        unit = world.AddUnit(world.builder.GetInfantryBattalion(), 300);
        unit->SetSuperior(head);
        side = world.Add<ScenSide>();
        auto* group = world.Add<ScenForceGroup>();
        group->SetRootForce(unit);
        task = world.Add<ScenTask>();
        task->SetForceGroup(group);
        task->SetType(TaskType::kMove);
        // Terms kept before the journal begins are noted all the same.
        ComputeGameStateChecksum(*world.scenarioDatabase);
        // Switched on only after a first checksum has filled the cache. The first tick of a test
        // may change nothing, yet its full list of terms is still expected from the history.
        world.scenarioDatabase->GetChecksumCache().SetJournalling(true);
    }

    // One tick: the change, the checksum, the journal into the history; the
    // dump of that state is what the history must give for the tick.
    void Tick(GameStateTermHistory& history, const std::function<void()>& change)
    {
        // The order matters: the change must come before the checksum, which fills the journal,
        // and the journal must be taken before the next tick so that each tick holds its own
        // changes alone.
        change();
        GameStateChecksumCache& cache = world.scenarioDatabase->GetChecksumCache();
        cache.Compute(*world.scenarioDatabase);
        std::vector<GameStateChecksumCache::TermChange> journal;
        cache.TakeJournal(journal);
        // The random seed is passed beside the journal because it is not the term of an object in
        // the database.
        history.AddTick(journal, GetRandomSeed());
        dumps.push_back(TermsOfDump(*world.scenarioDatabase));
    }

    ForceTestWorld world;
    ScenRealForce* head = nullptr;
    ScenRealForce* unit = nullptr;
    ScenSide* side = nullptr;
    ScenTask* task = nullptr;
    // The dump after each tick.
    std::vector<std::vector<Term>> dumps;
};

TEST_F(GameStateTermHistoryTest, EveryKeptTickGivesTheTermsTheDumpListedThen)
{
    GameStateTermHistory history(4);
    // Set by the third change and deleted by the seventh, so the order of the list below cannot be
    // altered freely.
    ScenRealForce* added = nullptr;
    const std::function<void()> changes[] = {
        [] {},
        [&] { unit->SetPersonnel(250); },
        [&] { added = world.AddUnit(world.builder.GetTankCompany(), 60); },
        [] { SeedRandom(GetRandomSeed() + 17); },
        [&] { side->GetAirSorties().push_back(FPDateTime::FromMinutes(600)); },
        [&] { world.scenarioDatabase->DeleteObject(task); },
        [&] { world.scenarioDatabase->DeleteObject(added); },
        // The cache loses track and walks everything again.
        [&] { world.scenarioDatabase->GetChecksumCache().Clear(); },
        [&] { head->SetPersonnel(10); },
    };
    // Three ticks a minute, the minutes ending at 601, 602 and 603.
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        // With i from 0 to 8, the minute is closed after i = 2, 5 and 8. Three minutes fit into a
        // history of four, so nothing has been dropped when the terms are asked for.
        Tick(history, changes[i]);
        if (i % 3 == 2)
            history.EndMinute(600 + static_cast<std::uint32_t>(i / 3) + 1);
    }
    for (std::size_t i = 0; i < dumps.size(); ++i) {
        SCOPED_TRACE("tick " + std::to_string(i));
        std::vector<Term> terms;
        // Ticks count from 1 within their minute: i = 4 asks for minute 600 + 1 + 1 = 602 and tick
        // 4 % 3 + 1 = 2.
        ASSERT_TRUE(history.GetTerms(600 + static_cast<std::uint32_t>(i / 3) + 1, static_cast<std::int32_t>(i % 3) + 1,
                                     terms));
        EXPECT_EQ(terms, dumps[i]);
    }
    std::vector<Term> terms;
    EXPECT_FALSE(history.GetTerms(604, 1, terms)) << "a minute not played";
    EXPECT_FALSE(history.GetTerms(601, 4, terms)) << "a tick past the minute's";
    // There is no tick 0, since the first tick of a minute is 1.
    EXPECT_FALSE(history.GetTerms(601, 0, terms));
}

TEST_F(GameStateTermHistoryTest, OlderMinutesAreFoldedAwayAndTheKeptOnesStayExact)
{
    // Room for two minutes while five are played, so 601 to 603 must go and 604 and 605 remain.
    // The changes of the dropped minutes still count, as the kept ticks list all terms and not
    // just those that changed.
    GameStateTermHistory history(2);
    for (std::int32_t minute = 1; minute <= 5; ++minute) {
        Tick(history, [&] { unit->SetPersonnel(300 - minute); });
        Tick(history, [&] { head->SetPersonnel(50 + minute); });
        history.EndMinute(600 + static_cast<std::uint32_t>(minute));
    }
    std::vector<Term> terms;
    // Minute 603 did have a second tick, so the refusal can only come from the minute having been
    // dropped.
    EXPECT_FALSE(history.GetTerms(603, 2, terms)) << "no longer kept";
    for (std::int32_t minute = 4; minute <= 5; ++minute)
        for (std::int32_t tick = 1; tick <= 2; ++tick) {
            ASSERT_TRUE(history.GetTerms(600 + static_cast<std::uint32_t>(minute), tick, terms));
            // Two dumps were taken per minute: minute 4, tick 1 is index 3 * 2 + 0 = 6, and minute
            // 5, tick 2 is index 9, the last of the ten.
            EXPECT_EQ(terms, dumps[static_cast<std::size_t>((minute - 1) * 2 + tick - 1)]);
        }
}

TEST(GameStateTermHistoryCompareTest, TheFirstDifferenceIsTheFirstObjectInTheDumpsOrder)
{
    using H = GameStateTermHistory;
    const Term unit3{H::kUnitTerm, 3, 10};
    const Term unit5{H::kUnitTerm, 5, 20};
    const Term task2{H::kTaskTerm, 2, 30};
    const Term random{H::kRandomStateTerm, 0, 7};
    struct Case
    {
        const char* what;
        std::vector<Term> first;
        std::vector<Term> second;
        bool differ;
        // Where the difference lies in each list. An index equal to the size of its list means
        // that the list lacks the object: unit 5 missing from {unit3, task2} gives 2 there, not
        // the place where it would have stood.
        std::size_t firstIndex;
        std::size_t secondIndex;
    };
    const Case cases[] = {
        {"alike", {unit3, task2, random}, {unit3, task2, random}, false, 3, 3},
        {"a term differs", {unit3, unit5, task2}, {unit3, Term{H::kUnitTerm, 5, 21}, task2}, true, 1, 1},
        {"the first list alone has an object", {unit3, unit5, task2}, {unit3, task2}, true, 1, 2},
        {"the second list alone has an object", {unit3, task2}, {unit3, unit5, task2}, true, 2, 1},
        {"one list ends first", {unit3, unit5}, {unit3}, true, 1, 1},
        {"the random state alone differs", {unit3, random}, {unit3, Term{H::kRandomStateTerm, 0, 8}}, true, 1, 1},
        {"both empty", {}, {}, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no case expects, so the check also shows that both indexes are written
        // when the lists are alike or empty.
        std::size_t i = 99;
        std::size_t j = 99;
        EXPECT_EQ(H::FindFirstDifference(c.first, c.second, i, j), c.differ);
        EXPECT_EQ(i, c.firstIndex);
        EXPECT_EQ(j, c.secondIndex);
    }
    // The order is by kind first, units before tasks before the random state, and by rising id
    // within a kind. Task 2 may therefore follow unit 5.
    EXPECT_TRUE(H::IsInOrder({unit3, unit5, task2, random}));
    EXPECT_FALSE(H::IsInOrder({unit5, unit3})) << "out of order";
    EXPECT_FALSE(H::IsInOrder({unit3, unit3})) << "an object twice";
    EXPECT_FALSE(H::IsInOrder({Term{9, 1, 1}})) << "a kind the dump has not";
}

TEST(GameStateTermHistoryCompareTest, TheTermsAreWrittenAsTheDumpBeginsItsLines)
{
    using H = GameStateTermHistory;
    // The random state is written without its id, unlike the three object kinds, and negative
    // terms keep their sign.
    EXPECT_EQ(H::FormatTerms({Term{H::kUnitTerm, 12, -5}, Term{H::kTaskTerm, 3, 4}, Term{H::kSideTerm, 1, 0},
                              Term{H::kRandomStateTerm, 0, 77}}),
              "unit 12 term=-5\ntask 3 term=4\nside 1 term=0\nrandom state=77\n");
}
} // namespace
