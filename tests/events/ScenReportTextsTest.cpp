/*
 * Checks the functions that build report messages from plain names and values, with no unit,
 * player or database involved. Each message carries a text, a category and an action, and tables
 * of finished messages are compared by ExpectCases. Names are chosen to contain format characters,
 * so a message that passed a name through a format again would differ. The numbers agree with the
 * composer tests: categories 1, 2 and 3 belong to reports posted as flash, urgent and routine, and
 * actions 2 and 3 lock and unlock orders.
 */
#include "events/ScenReportTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace
{
namespace T = ScenReportTexts;

// Names that would do harm as a format: every one must come out as it went in.
constexpr std::string_view kUnit = "2/%s Bn %n%d";
// This name also holds quotes, which must not be confused with the quotes that a message puts
// around a name.
constexpr std::string_view kOther = "100% 'Kampfgruppe' %x";

// The message is built when the table is, before any comparison runs. The first member only labels
// the row in a failure.
struct Case
{
    const char* composer;
    ScenReportMessage got;
    const char* text;
    std::int32_t category;
    std::int32_t action;
};

// EXPECT lets the remaining rows run after a mismatch, and the trace names the row that failed.
void ExpectCases(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.composer);
        EXPECT_EQ(c.got.text, c.text);
        EXPECT_EQ(c.got.category, c.category);
        EXPECT_EQ(c.got.action, c.action);
    }
}

TEST(ScenReportTextsTest, AirSupport)
{
    // The flag of AirstrikeAborted selects the reason given, enemy fire or poor visibility; the
    // category stays the same.
    ExpectCases({
        {"aborted by fire", T::AirstrikeAborted(true), "Sir, our scheduled airstrike has been aborted due to enemy fire.",
         2, 0},
        {"aborted by weather", T::AirstrikeAborted(false),
         "Sir, our scheduled airstrike has been aborted due to poor visibility.", 2, 0},
        {"available", T::AirstrikeAvailable(), "Sir, We have an airstrike available.", 2, 0},
        {"forced off", T::AirstrikeForcedOffTarget(),
         "Sir, our airstrike has been forced off target due to enemy fire.", 2, 0},
    });
}

// Texts are compared character by character, so the space at the end of some of them, as in the
// one on slow progress, is part of what is expected.
TEST(ScenReportTextsTest, TasksAndMissions)
{
    // The three arguments are days, hours and minutes, and the text shows them in that order: 1
    // day, 2 hours and 5 minutes read 01:02:05. Larger parts carry over: in FPDuration(0, 25, 70)
    // below, 25 hours and 70 minutes make 1 day, 2 hours and 10 minutes, or 01:02:10. A single
    // argument is minutes, so 90 reads 00:01:30.
    const FPDuration delay(1, 2, 5);
    // The text gives only the time of day. After the whole days 6 * 60 + 5 = 365 minutes remain,
    // which is 06:05.
    const FPDateTime newTime = FPDateTime::FromMinutes(14767 * 1440 + 6 * 60 + 5); // 6 June 1944 06:05
    // The same text can have different categories. A cribbed or slipped task is category 1 before
    // H-hour; afterwards cribbing is 2 and slipping 3. A failed task is category 2, but a failed
    // mission stays at 3. Rest (17) and Reorg (19) tasks and Hold (12) missions read as completed
    // even when the failed flag is set, with the category of a completed one. For the player's own
    // orders the flag replaces the unit's name with "your".
    ExpectCases({
        {"stalled", T::TaskStalled(kUnit, "Attack"), "Sir, '2/%s Bn %n%d's Attack task has stalled.", 1, 0},
        {"bypassing", T::TaskStalledBypassing(kUnit, "Move"),
         "Sir, '2/%s Bn %n%d's Move task has stalled and is now bypassing.", 1, 0},
        {"waiting", T::TaskStalledWaiting(kUnit, "Probe", true),
         "Sir, '2/%s Bn %n%d's Probe task has stalled and is waiting.", 1, 0},
        {"replanning", T::TaskStalledWaiting(kUnit, "Probe", false),
         "Sir, '2/%s Bn %n%d's Probe task has stalled and is replanning.", 1, 0},
        {"strength", T::StrengthBelowRecommended(kUnit, "Assault"),
         "Sir, '2/%s Bn %n%d's strength is below the recommended level for its Assault task.", 2, 0},
        {"h-hour", T::HHourSlipped(kUnit, "Attack", delay, newTime),
         "Sir, '2/%s Bn %n%d' has slipped the HHour of its Attack task by 01:02:05 to 06:05.", 1, 0},
        {"cribbed before h-hour", T::TaskCribbed(kUnit, "Defend", FPDuration(0, 25, 70), true),
         "Sir, '2/%s Bn %n%d' has cribbed its Defend task by 01:02:10.", 1, 0},
        {"cribbed", T::TaskCribbed(kUnit, "Defend", FPDuration(45), false),
         "Sir, '2/%s Bn %n%d' has cribbed its Defend task by 00:00:45.", 2, 0},
        {"slipped before h-hour", T::TaskSlipped(kUnit, "Secure", FPDuration(90), true),
         "Sir, '2/%s Bn %n%d' has slipped its Secure task by 00:01:30.", 1, 0},
        {"slipped", T::TaskSlipped(kUnit, "Secure", FPDuration(90), false),
         "Sir, '2/%s Bn %n%d' has slipped its Secure task by 00:01:30.", 3, 0},
        {"slow", T::VerySlowProgress(kUnit), "Sir, 2/%s Bn %n%d is making very slow progress! ", 3, 0},
        {"abandoned", T::TaskAbandoned(kUnit, "Attack", "Losses too heavy"),
         "Sir, '2/%s Bn %n%d' has abandoned its Attack task - Losses too heavy!", 2, 0},
        {"completed", T::TaskCompleted(kUnit, 3, "Attack", false),
         "Sir, '2/%s Bn %n%d' has completed its Attack task.", 3, 0},
        {"failed", T::TaskCompleted(kUnit, 3, "Attack", true),
         "Sir, '2/%s Bn %n%d' has failed to complete its Attack task.", 2, 0},
        {"failed rest reads completed", T::TaskCompleted(kUnit, 17, "Rest", true),
         "Sir, '2/%s Bn %n%d' has completed its Rest task.", 3, 0},
        {"failed reorg reads completed", T::TaskCompleted(kUnit, 19, "Reorg", true),
         "Sir, '2/%s Bn %n%d' has completed its Reorg task.", 3, 0},
        {"mission abandoned", T::MissionAbandoned(kUnit, "Defend", "Enemy too strong"),
         "Sir, '2/%s Bn %n%d' has abandoned its Defend mission - Enemy too strong!", 2, 0},
        {"mission completed", T::MissionCompleted(kUnit, 4, "Secure", false),
         "Sir, '2/%s Bn %n%d' has completed its Secure mission.", 3, 0},
        {"mission failed", T::MissionCompleted(kUnit, 4, "Secure", true),
         "Sir, '2/%s Bn %n%d' has failed to complete its Secure mission.", 3, 0},
        {"mission failed hold reads completed", T::MissionCompleted(kUnit, 12, "Hold", true),
         "Sir, '2/%s Bn %n%d' has completed its Hold mission.", 3, 0},
        {"pulling back", T::BunkeredDown(kUnit, true), "Sir, '2/%s Bn %n%d' is pulling back and will bunker down.", 1,
         0},
        {"bunkered", T::BunkeredDown(kUnit, false), "Sir, '2/%s Bn %n%d' has temporarily bunkered down.", 1, 0},
        {"falling back", T::FallingBack(kUnit), "Sir, '2/%s Bn %n%d' is falling back to its next blocking position.",
         2, 0},
        {"reserve", T::ReserveCommitted(kOther),
         "Sir, 100% 'Kampfgruppe' %x has committed its reserve to the attack. ", 2, 0},
        {"securing", T::SecuringObjective(kUnit), "Sir, 2/%s Bn %n%d is now securing the objective. ", 3, 0},
        {"own orders adjusted", T::OrdersAdjusted(kUnit, true),
         "Sir, your orders have been adjusted to the nearest reachable location.", 3, 0},
        {"orders adjusted", T::OrdersAdjusted(kUnit, false),
         "Sir, 2/%s Bn %n%d's orders have been adjusted to the nearest reachable location.", 3, 0},
        {"objective achieved", T::Objective("Hill %d", true), "Sir, we have achieved the 'Hill %d' objective.", 2, 0},
        {"objective lost", T::Objective("Hill %d", false), "Sir, we have lost the 'Hill %d' objective.", 2, 0},
        {"out of range", T::TargetOutOfRange(kUnit), "Sir, 2/%s Bn %n%d's target is out of range.", 2, 0},
    });
}

TEST(ScenReportTextsTest, Units)
{
    // Disbanded takes the second name through a pointer because it may be absent. With a name the
    // unit is merged into it; with null the text says instead that the unit has disintegrated.
    const std::string_view merged = kOther;
    // The rows on destroyed units differ in their cause and also in spacing and final punctuation,
    // which the comparison includes. News of an enemy unit is category 2, while the loss of an own
    // unit is category 1.
    ExpectCases({
        {"enemy destroyed", T::EnemyDestroyed(kUnit, kOther),
         "Sir,  '2/%s Bn %n%d' has destroyed the enemy '100% 'Kampfgruppe' %x' unit.", 2, 0},
        {"enemy surrendered", T::EnemySurrendered(kUnit), "Sir, The enemy unit '2/%s Bn %n%d' has surrendered!", 2, 0},
        {"surrendered", T::Surrendered(kUnit), "Sir, I regret to inform you that '2/%s Bn %n%d' has surrendered!", 1,
         0},
        {"destroyed", T::Destroyed(kUnit), "Sir, I regret to inform you that '2/%s Bn %n%d' has been destroyed.", 1, 0},
        {"by air", T::UnitDestroyedByAirStrike(kUnit),
         "Sir, I regret to inform you that '2/%s Bn %n%d' has been destroyed by an air strike", 1, 0},
        {"by bombardment", T::DestroyedByBombardment(kUnit),
         "Sir, I regret to inform you that '2/%s Bn %n%d' has been destroyed during a bombardment.", 1, 0},
        {"by demolition", T::DestroyedByDemolition(kUnit),
         "Sir, I regret to inform you that '2/%s Bn %n%d' has been destroyed during a demolition.", 1, 0},
        {"reformed", T::UnitReformed(kUnit), "Sir, '2/%s Bn %n%d' was destroyed but has been reformed.", 1, 0},
        {"merged", T::Disbanded(kUnit, &merged),
         "Sir, '2/%s Bn %n%d' has been disbanded. Merged with '100% 'Kampfgruppe' %x'.", 1, 0},
        {"disintegrated", T::Disbanded(kUnit, nullptr), "Sir, '2/%s Bn %n%d' has disintegrated.", 1, 0},
        {"reinforcement", T::ReinforcementArrived(kUnit), "Sir, Reinforcement '2/%s Bn %n%d' has arrived.", 2, 0},
        {"exited", T::ExitedMap(kUnit), "Sir, Unit '2/%s Bn %n%d' has just exited the map!", 2, 0},
    });
}

TEST(ScenReportTextsTest, SurrenderOffers)
{
    // The messages fall into two groups: an offer from the other player and its expiry are
    // category 1, while news about one's own offer, received or ignored, is category 2. Only the
    // first group takes a name.
    ExpectCases({
        {"offered", T::SurrenderOffered("%p Player"),
         "Sir, %p Player offers to surrender. To accept, select the \"Accept Surrender\" button in the Display "
         "Toolbar. ",
         1, 0},
        {"received", T::SurrenderOfferReceived(), "Sir, your offer to surrender has been received by the enemy.", 2, 0},
        {"expired", T::SurrenderOfferExpired(kUnit),
         "Sir, 2/%s Bn %n%d's offer to surrender has expired.  The battle will continue.", 1, 0},
        {"ignored", T::SurrenderOfferIgnored(),
         "Sir, your offer to surrender has been ignored.  The battle will continue.", 2, 0},
    });
}

TEST(ScenReportTextsTest, Supply)
{
    // These are named variables because TransportColumnLosses takes pointers to its two ends,
    // either of which may be null.
    const std::string_view from = "Depot %s";
    const std::string_view to = kUnit;
    // A null end drops its "from" or "to" part from the text. The number of vehicles sets the
    // ending: 3 gives "3 vehicles lost", 1 gives "1 vehicle lost", and 0 leaves out that part,
    // even though the 0 percent is still shown.
    ExpectCases({
        {"cannot despatch", T::CannotDespatchSupply(kUnit),
         "Sir, 2/%s Bn %n%d is under threat and cannot despatch supply columns.", 2, 0},
        {"emergency", T::EmergencyResupply(kUnit), "Sir, 2/%s Bn %n%d has requested emergency resupply.", 3, 0},
        {"suspended", T::ResupplySuspended(kUnit), "Sir, 2/%s Bn %n%d's resupply has been suspended.", 2, 0},
        {"arrived", T::SuppliesArrived(kUnit), "Sir, 2/%s Bn %n%d's supplies have arrived.", 3, 0},
        {"blocked", T::SupplyRouteBlocked(kUnit), "Sir, 2/%s Bn %n%d's supply route is blocked.", 2, 0},
        {"column both ends", T::TransportColumnLosses(&from, &to, 40, 3),
         "Sir, the transport column from Depot %s to 2/%s Bn %n%d has suffered 40 percent losses - 3 vehicles lost.",
         2, 0},
        {"column to only", T::TransportColumnLosses(nullptr, &to, 10, 1),
         "Sir, the transport column to 2/%s Bn %n%d has suffered 10 percent losses - 1 vehicle lost.", 2, 0},
        {"column from only, nothing lost", T::TransportColumnLosses(&from, nullptr, 0, 0),
         "Sir, the transport column from Depot %s has suffered 0 percent losses.", 2, 0},
    });
}

TEST(ScenReportTextsTest, Crossings)
{
    // A crossing that is built or blown sets action 2, and the end of the recalculation sets
    // action 3, so the two belong together. A failed demolition changes no terrain and has action
    // 0. The kind number supplies the name: 3 is the medium bridge, 5 the rail bridge and 1 the
    // ferry.
    ExpectCases({
        {"constructed", T::CrossingConstructed(3),
         "Sir, the 'Medium Road Bridge' is now constructed. (...no orders allowed while recalculating Terrain "
         "Tables.)",
         2, 2},
        {"blown", T::CrossingBlown(5),
         "Sir, the 'Rail Bridge' has been blown. (...no orders allowed while recalculating Terrain Tables.)", 1, 2},
        {"not blown", T::CrossingNotBlown(kUnit, 1), "Sir, 2/%s Bn %n%d has failed to blow the Ferry.", 1, 0},
        {"recalculated", T::TerrainTablesRecalculated(),
         "(... calculation of Terrain Tables has been completed, orders allowed again)", 1, 3},
    });
    // Kinds 2 and 4 do not occur in the table above. The names are C strings, so their characters
    // are compared and not their addresses.
    EXPECT_STREQ(T::GetCrossingKindName(2), "Light Road Bridge");
    EXPECT_STREQ(T::GetCrossingKindName(4), "Heavy Road Bridge");
    // Numbers just above the named kinds and below zero fall back to the general name instead of
    // reading outside the known range.
    EXPECT_STREQ(T::GetCrossingKindName(6), "Crossing Point");
    EXPECT_STREQ(T::GetCrossingKindName(-1), "Crossing Point");
}
} // namespace
