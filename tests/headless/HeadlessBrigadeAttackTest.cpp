// A brigade's attack in a game of the sample: the player gives 4th Brigade
// HQ an Attack (or a Probe) on the village east of the river. A headquarters
// with headquarters of its own fit to attack does not lay the assault out
// itself: it makes several attacks of the order's own type, going in
// together at one H-hour or, as the staff judges, each on its own, and every
// headquarters or company that heads one has its own staff plan it.
// Infantry headquarters are not sent in on their own, so the sample's
// battalion headquarters are given the armoured arm here, those of
// a mechanised brigade, in the game and its replay alike. Each battalion's
// staff then plans a single-axis attack of its own: its companies advance to
// their forming-up point, reorganise there, assault at the brigade's H-hour
// and reorganise on the village. Guns whose fire the brigade's staff weighs
// stand apart from the attacks. A Probe asks less of each assault than an
// Attack. Played out, the attack ends with the village taken or given up,
// and the player is told which.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "app/GameDocument.h"
#include "estab/EstabForce.h"
#include "events/ScenReport.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "planning/ScenPlanScheduling.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kBdeHq = "4th Brigade HQ";
constexpr Point kBdeVillage(7500, 3900);
constexpr const char* kBdeBattalions[] = {"1st Battalion HQ", "2nd Battalion HQ", "3rd Battalion HQ"};
constexpr const char* kBdeGuns[] = {"1st Field Battery", "2nd Field Battery", "3rd Field Battery"};
// The order reaches the brigade a quarter of an hour into the game, and its
// attacks reach their headquarters and companies some twenty minutes
// later; by this minute every staff has planned its part.
constexpr std::int32_t kBdePlannedBy = 60;
constexpr std::int32_t kBdeLegs[] = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                     PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg};

std::int32_t BdeMinuteOf(const FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return static_cast<std::int32_t>((time - scenario->GetStartTime()).GetMinutes());
}

bool BdeIsBattalion(const std::string& name)
{
    return std::find(std::begin(kBdeBattalions), std::end(kBdeBattalions), name) != std::end(kBdeBattalions);
}

// The brigade's battalion headquarters made those of the armoured arm.
void BdeMechanise(GameDocument& document)
{
    for (const char* name : kBdeBattalions) {
        ScenRealForce* battalion = HeadlessSampleFindUnit(document.GetScenarioDatabase(), name);
        ASSERT_NE(battalion, nullptr) << name;
        ASSERT_NE(battalion->GetEstab(), nullptr) << name;
        battalion->GetEstab()->SetArm(kEstabArmArmour);
    }
}

// One task of a plan: its role, type, force and times (minutes of the game),
// where it goes and its thresholds (raw fixed point).
struct BdeLeg
{
    std::int32_t role = -1;
    std::int32_t type = -1;
    std::string force;
    std::int32_t start = -1;
    std::int32_t end = -1;
    std::int32_t hHour = -1;
    Point location;
    std::int32_t lossesRaw = -1;
    std::int32_t aggroRaw = -1;
    bool operator==(const BdeLeg&) const = default;
};

BdeLeg BdeLegOf(const ScenTask& task)
{
    return {task.GetPlanTaskType(),
            task.GetType(),
            task.GetForce() != nullptr ? task.GetForce()->GetName() : "",
            BdeMinuteOf(task.GetStartTime()),
            BdeMinuteOf(task.GetEndTime()),
            BdeMinuteOf(task.GetHHour()),
            task.GetLocation(),
            task.GetLosses().GetRaw(),
            task.GetAggro().GetRaw()};
}

// The plan the head of one of the brigade's attacks made of it: its tasks
// in the order they come due.
struct BdeOwnPlan
{
    std::string force;
    bool found = false;
    std::vector<BdeLeg> legs;
    bool operator==(const BdeOwnPlan&) const = default;

    std::vector<const BdeLeg*> OfRole(std::int32_t role) const
    {
        std::vector<const BdeLeg*> out;
        for (const BdeLeg& leg : legs)
            if (leg.role == role)
                out.push_back(&leg);
        return out;
    }
};

struct BdeStory
{
    std::int32_t reason = -1;
    std::int32_t missionType = -1;
    std::int32_t missionHHour = -1;
    bool fireWeighed = false;
    // The brigade plan's tasks in its own order.
    std::vector<BdeLeg> tasks;
    // For each battery, the roles of the brigade plan's tasks whose groups
    // hold it.
    std::map<std::string, std::vector<std::int32_t>> rolesOfGuns;
    // One for each Attack-role task of the brigade's plan headed by another
    // than the brigade's headquarters, in the plan's order.
    std::vector<BdeOwnPlan> ownPlans;
    bool operator==(const BdeStory&) const = default;

    std::vector<const BdeLeg*> OfRole(std::int32_t role) const
    {
        std::vector<const BdeLeg*> out;
        for (const BdeLeg& leg : tasks)
            if (leg.role == role)
                out.push_back(&leg);
        return out;
    }
};

// The plan the unit's staff made of a task its superior gave it.
const ScenMissionPlan* BdePlanFrom(const ScenRealForce& unit, const ScenTask& boss)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return nullptr;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (const ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() == &boss)
            return plan;
    return nullptr;
}

// What the brigade's staff and the staffs under it made of the order.
void BdeReadThePlans(CPodDatabase& database, std::int32_t orderType, BdeStory& story)
{
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kBdeHq);
    ASSERT_NE(hq, nullptr);
    const ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, orderType);
    ASSERT_NE(plan, nullptr) << "the order reaches the brigade";
    const ScenTask* mission = plan->GetMissionTask();
    ASSERT_NE(mission, nullptr);
    story.reason = HeadlessStaffPlanReason(*plan);
    story.missionType = mission->GetType();
    story.missionHHour = BdeMinuteOf(mission->GetHHour());
    if (ScenForceGroup* total = plan->GetTotalForceGroup())
        if (const ScenForceGroupValues* values = total->GetValues(false))
            story.fireWeighed = hq->GetPlanScheduling().GetAttackWeight(mission->GetAmmoLevel(), *values) > CPodFloat();
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        story.tasks.push_back(BdeLegOf(*task));
        for (const char* gun : kBdeGuns)
            if (const ScenRealForce* battery = HeadlessSampleFindUnit(database, gun);
                battery != nullptr && task->GetForceGroup() != nullptr && task->GetForceGroup()->ContainsForce(battery))
                story.rolesOfGuns[gun].push_back(task->GetPlanTaskType());
        const ScenRealForce* head = task->GetForce();
        if (task->GetPlanTaskType() != PlanAttack::kRoleAttack || head == nullptr || head == hq)
            continue;
        BdeOwnPlan& own = story.ownPlans.emplace_back();
        own.force = head->GetName();
        if (const ScenMissionPlan* ownPlan = BdePlanFrom(*head, *task)) {
            own.found = true;
            for (const CPodIDPtr<ScenTask>& leg : ownPlan->GetPlanTasks())
                if (leg.Get() != nullptr)
                    own.legs.push_back(BdeLegOf(*leg.Get()));
            std::stable_sort(own.legs.begin(), own.legs.end(),
                             [](const BdeLeg& a, const BdeLeg& b) { return a.start < b.start; });
        }
    }
}

// The defenders stand where the scenario puts them: the village is the
// brigade's story alone, and the units the drawn-back case moves east stay
// there, which the defenders' own missions at the river and the ridge
// would send back across the brigade's way. The day's draws decide the
// story's details (whether the brigade's staff sends its attacks in
// together is a draw, and so is whether a battalion can be ready by the
// brigade's H-hour); when the rules (or the sample) change what they
// decide, the story is looked for again among the first seeds: seed 3
// holds it.
class HeadlessBrigadeAttackTest : public HeadlessSampleTest
{
protected:
    void SetUp() override
    {
        HeadlessSampleTest::SetUp();
        settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
        ASSERT_FALSE(settings.scenario.empty());
        settings.seed = 3;
    }
};

// One play of the game an order is given in, until every staff has planned
// its part: whether it played, its verdict, and each pass's story.
struct BdePlanned
{
    bool played = false;
    std::string error;
    HeadlessGame::Verdict verdict = HeadlessGame::Verdict::NotRun;
    std::vector<BdeStory> passes;
};

BdePlanned BdePlay(HeadlessGame::Settings settings, const std::string& task, std::int32_t losses)
{
    BdePlanned play;
    settings.minutes = kBdePlannedBy;
    settings.plan = HeadlessPlan::Parse(R"({"orders": [{"unit": "4th Brigade HQ", "task": ")" + task +
                                            R"(", "waypoints": [[7500, 3900]]}]})",
                                        "brigade-attack.json");
    settings.beforeStart = BdeMechanise;
    const std::int32_t orderType = task == "Probe" ? TaskType::kProbe : TaskType::kAttack;
    std::vector<BdeStory>& passes = play.passes;
    settings.afterMinute = [&passes, losses, orderType](ScenScenario& scenario) {
        const std::int32_t minute = BdeMinuteOf(scenario.GetCurrentTime());
        if (minute == 1) {
            passes.emplace_back();
            // Men lost of late, before the order comes down, give the
            // staff's weight of the attack's fire a value.
            if (losses > 0) {
                ScenRealForce* company = HeadlessSampleFindUnit(*scenario.GetDatabase(), "A Company");
                ASSERT_NE(company, nullptr);
                company->AddRecentLosses(losses);
            }
        }
        if (minute == kBdePlannedBy && !passes.empty())
            BdeReadThePlans(*scenario.GetDatabase(), orderType, passes.back());
    };
    HeadlessGame::Summary summary;
    play.played = HeadlessGame().PlayAndReplay(settings, summary);
    play.error = summary.error;
    play.verdict = summary.verdict;
    return play;
}

// The game the order is given in, played until every staff has planned its
// part; the live game's story and the replay's. Several tests ask for the
// same order with the same losses: the program plays each such game once,
// on first asking, and every asking test checks the same play.
BdeStory BdePlayUntilPlanned(HeadlessGame::Settings& settings, const std::string& task, std::int32_t losses = 0)
{
    static std::map<std::pair<std::string, std::int32_t>, BdePlanned> plays;
    const auto [entry, fresh] = plays.try_emplace(std::make_pair(task, losses));
    BdePlanned& play = entry->second;
    if (fresh)
        play = BdePlay(settings, task, losses);
    EXPECT_TRUE(play.played) << play.error;
    EXPECT_EQ(play.verdict, HeadlessGame::Verdict::Matches);
    const std::vector<BdeStory>& passes = play.passes;
    EXPECT_EQ(passes.size(), 2U);
    if (passes.size() != 2U)
        return {};
    EXPECT_EQ(passes[1], passes[0]) << "the replay plans the same";
    return passes[0];
}

// The brigade's attacks, which in this game its staff sends in together,
// and the legs each battalion's staff plans of its own. A brigade whose men
// are all fresh weighs no fire and its guns go in with the attacks they
// belong to; once a company has lost men of late the staff weighs the fire,
// and the guns stand apart from the attacks.
TEST_F(HeadlessBrigadeAttackTest, TheBattalionsAttackSeparatelyWithOneHHourEachPlanningItsOwnLegs)
{
    for (const std::int32_t losses : {0, 20}) {
        SCOPED_TRACE(losses);
        settings.recording = temp.Path() / ("attack-" + std::to_string(losses) + ".tvr");
        const BdeStory story = BdePlayUntilPlanned(settings, "Attack", losses);
        ASSERT_EQ(story.reason, AbandonReason::kNotAbandoned);
        ASSERT_EQ(story.missionType, TaskType::kAttack);
        EXPECT_EQ(story.fireWeighed, losses > 0);

        // A reserve with a force of its own.
        const std::vector<const BdeLeg*> reserves = story.OfRole(PlanAttack::kRoleReserve);
        ASSERT_EQ(reserves.size(), 1U);
        EXPECT_FALSE(reserves.front()->force.empty()) << "the reserve has a force";

        // The attacks: the order's own type, each headed by a force, with
        // the mission's one H-hour, after they start.
        const std::vector<const BdeLeg*> attacks = story.OfRole(PlanAttack::kRoleAttack);
        ASSERT_GE(attacks.size(), 2U) << "separate attacks";
        std::int32_t battalionsAttacking = 0;
        for (const BdeLeg* attack : attacks) {
            SCOPED_TRACE(attack->force);
            EXPECT_EQ(attack->type, TaskType::kAttack);
            EXPECT_FALSE(attack->force.empty());
            EXPECT_EQ(attack->hHour, story.missionHHour) << "one H-hour";
            EXPECT_GT(attack->hHour, attack->start) << "the attacks wait for it";
            EXPECT_LE(attack->location.DistanceTo(kBdeVillage), 1000) << "on the village";
            if (BdeIsBattalion(attack->force))
                ++battalionsAttacking;
        }
        EXPECT_GE(battalionsAttacking, 2) << "battalions head the attacks";
        // The single-axis legs belong to the attacks' own staffs, not to
        // the brigade's.
        for (const std::int32_t role : kBdeLegs)
            EXPECT_TRUE(story.OfRole(role).empty()) << role;

        // Each attack headed by another than the brigade's headquarters is
        // planned by its own staff: the legs one after the other, the
        // assault going in at the brigade's H-hour where its attack goes.
        ASSERT_FALSE(story.ownPlans.empty());
        for (const BdeOwnPlan& own : story.ownPlans) {
            SCOPED_TRACE(own.force);
            ASSERT_TRUE(own.found) << "its staff plans the attack";
            const auto attack = std::find_if(attacks.begin(), attacks.end(),
                                             [&own](const BdeLeg* leg) { return leg->force == own.force; });
            ASSERT_NE(attack, attacks.end());
            const BdeLeg* previous = nullptr;
            for (const std::int32_t role : kBdeLegs) {
                SCOPED_TRACE(role);
                const std::vector<const BdeLeg*> legs = own.OfRole(role);
                ASSERT_EQ(legs.size(), 1U);
                const BdeLeg* leg = legs.front();
                EXPECT_LE(leg->start, leg->end);
                if (previous != nullptr) {
                    EXPECT_EQ(leg->start, previous->end + 1) << "after the leg before";
                }
                previous = leg;
            }
            const BdeLeg* assault = own.OfRole(PlanAttack::kRoleAssault).front();
            EXPECT_EQ(assault->start, story.missionHHour) << "at the brigade's H-hour";
            EXPECT_EQ(assault->location, (*attack)->location);
            EXPECT_EQ(own.OfRole(PlanAttack::kRoleFinalReorg).front()->location, (*attack)->location);
        }

        // The guns: with the fire weighed none goes in with an attack; each
        // waits with the reserve or stands where it is to fire.
        std::int32_t gunsInAttacks = 0;
        for (const char* gun : kBdeGuns) {
            SCOPED_TRACE(gun);
            const auto found = story.rolesOfGuns.find(gun);
            ASSERT_NE(found, story.rolesOfGuns.end()) << "the brigade's plan holds it";
            const std::vector<std::int32_t>& roles = found->second;
            gunsInAttacks += static_cast<std::int32_t>(std::count(roles.begin(), roles.end(), PlanAttack::kRoleAttack));
            if (losses > 0) {
                EXPECT_TRUE(std::all_of(roles.begin(), roles.end(), [](std::int32_t role) {
                    return role == PlanAttack::kRoleReserve || role == PlanAttack::kRoleIndependentDefend;
                }));
            }
        }
        if (losses == 0) {
            EXPECT_GT(gunsInAttacks, 0) << "unweighed, the guns go with the attacks";
        }
    }
}

// The assault of each attack's own plan is pressed one band harder than the
// order asks under an Attack, held one band back under a Probe: fewer losses
// taken, less aggression. The brigade's own attacks keep the order's
// thresholds and take its type.
TEST_F(HeadlessBrigadeAttackTest, UnderAProbeEachAttacksAssaultTakesFewerLossesAndPressesLess)
{
    settings.recording = temp.Path() / "attack.tvr";
    const BdeStory attack = BdePlayUntilPlanned(settings, "Attack");
    settings.recording = temp.Path() / "probe.tvr";
    const BdeStory probe = BdePlayUntilPlanned(settings, "Probe");
    ASSERT_EQ(attack.reason, AbandonReason::kNotAbandoned);
    ASSERT_EQ(probe.reason, AbandonReason::kNotAbandoned);
    ASSERT_EQ(probe.missionType, TaskType::kProbe);
    const std::int32_t one = CPodFloat(1).GetRaw();
    struct Case
    {
        const char* name;
        const BdeStory* story;
        std::int32_t type;
        CPodFloat assaultThreshold;
    };
    const Case cases[] = {{"Attack", &attack, TaskType::kAttack, CPodFloat(0.85)},
                          {"Probe", &probe, TaskType::kProbe, CPodFloat(0.15)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<const BdeLeg*> attacks = c.story->OfRole(PlanAttack::kRoleAttack);
        ASSERT_GE(attacks.size(), 2U);
        for (const BdeLeg* leg : attacks) {
            SCOPED_TRACE(leg->force);
            EXPECT_EQ(leg->type, c.type);
            // The order's thresholds, in the middle band.
            for (const std::int32_t given : {leg->lossesRaw, leg->aggroRaw}) {
                EXPECT_GT(given, one * 30 / 100);
                EXPECT_LE(given, one * 70 / 100);
            }
        }
        ASSERT_FALSE(c.story->ownPlans.empty());
        for (const BdeOwnPlan& own : c.story->ownPlans) {
            SCOPED_TRACE(own.force);
            const std::vector<const BdeLeg*> assaults = own.OfRole(PlanAttack::kRoleAssault);
            ASSERT_EQ(assaults.size(), 1U);
            // The band's middle, to the last bit of the fraction.
            EXPECT_NEAR(assaults.front()->lossesRaw, c.assaultThreshold.GetRaw(), 1);
            EXPECT_NEAR(assaults.front()->aggroRaw, c.assaultThreshold.GetRaw(), 1);
        }
    }
}

// The attack played out to its end: with the enemy holding the village the
// brigade gives the attack up, and with the enemy drawn back before the
// order comes down it takes the village and secures it; either way the
// player is told. What the player hears is true: a headquarters said to be
// securing the objective has men on it, and a stall the player has heard
// of is not told again while it lasts.
struct BdeEndStory
{
    // The first minute the brigade's headquarters or one of its battalions'
    // says it is securing the objective.
    std::int32_t securedMinute = -1;
    std::int32_t abandonedMinute = -1;
    // How near the brigade's nearest company or tank company stands to the
    // village at the end.
    std::int32_t nearestAtEnd = -1;
    // Every report the player heard, as "minute: text".
    std::vector<std::string> heard;
    // A headquarters said to be securing the objective while neither it nor
    // a unit under it stood within a kilometre of the village, with the
    // minute and that distance.
    std::vector<std::string> securingFromAfar;
    // A stall the player was told of again within a quarter of an hour of
    // hearing of it, with the minutes.
    std::vector<std::string> stallToldAgain;
    bool operator==(const BdeEndStory&) const = default;
};

// What one pass has seen so far: the reports already heard and when each
// stall was last told.
struct BdeListener
{
    std::set<std::int32_t> seen;
    std::map<std::string, std::int32_t> stallTold;
};

// How near to the village the unit or any unit under it stands.
std::int32_t BdeNearestOfCommand(const ScenRealForce& unit, std::int32_t depth = 0)
{
    std::int32_t nearest = unit.GetLocation().DistanceTo(kBdeVillage);
    if (depth < 8)
        for (const CPodIDPtr<ScenRealForce>& entry : unit.GetSubordinates())
            if (const ScenRealForce* below = entry.Get())
                nearest = std::min(nearest, BdeNearestOfCommand(*below, depth + 1));
    return nearest;
}

void BdeHear(CPodDatabase& database, std::int32_t minute, const ScenReport& report, BdeListener& listener,
             BdeEndStory& story)
{
    const std::string& text = report.GetText();
    const std::string at = std::to_string(minute);
    story.heard.push_back(at + ": " + text);

    const std::string securing = " is now securing the objective. ";
    if (const std::size_t end = text.find(securing); text.starts_with("Sir, ") && end != std::string::npos) {
        const std::string name = text.substr(5, end - 5);
        const ScenRealForce* unit = HeadlessSampleFindUnit(database, name);
        const std::int32_t nearest = unit != nullptr ? BdeNearestOfCommand(*unit) : -1;
        if (nearest < 0 || nearest > 1000)
            story.securingFromAfar.push_back(name + " at minute " + at + ", " + std::to_string(nearest) + " m off");
        if (story.securedMinute < 0 && (name == kBdeHq || BdeIsBattalion(name)))
            story.securedMinute = minute;
    }
    if (story.abandonedMinute < 0 && text.starts_with("Sir, '" + std::string(kBdeHq) + "' has abandoned its Attack mission"))
        story.abandonedMinute = minute;
    if (text.find(" task has stalled") != std::string::npos) {
        const auto told = listener.stallTold.find(text);
        if (told != listener.stallTold.end() && minute - told->second <= 15)
            story.stallToldAgain.push_back(text + " at minutes " + std::to_string(told->second) + " and " + at);
        listener.stallTold[text] = minute;
    }
}

void BdeFollowTheAttack(CPodDatabase& database, std::int32_t minute, bool drawBack, BdeListener& listener,
                        BdeEndStory& story)
{
    if (minute == 1 && drawBack)
        HeadlessDrawBackUnits(database,
                              {"2 Anti-Tank Company", "1 Anti-Tank Company", "2 Armour Company", "3 Grenadier Company",
                               "2 Grenadier Company", "5 Grenadier Company", "6 Grenadier Company",
                               "4 Heavy Weapons Company", "8 Heavy Weapons Company", "I Battalion HQ",
                               "II Battalion HQ"},
                              Point(9600, 3000), Point(0, 150));
    // The reports in the order they were made.
    std::vector<const ScenReport*> fresh;
    for (CPodObjectIterator<ScenReport> it(&database); !it.AtEnd(); it.Next())
        if (const ScenReport* report = it.Current(); report != nullptr && listener.seen.insert(report->GetObjectID()).second)
            fresh.push_back(report);
    std::sort(fresh.begin(), fresh.end(),
              [](const ScenReport* a, const ScenReport* b) { return a->GetObjectID() < b->GetObjectID(); });
    for (const ScenReport* report : fresh)
        BdeHear(database, minute, *report, listener, story);
    std::int32_t nearest = 1 << 30;
    for (const char* name : {"A Company", "B Company", "C Company", "D Company", "E Company", "F Company",
                             "G Company", "H Company", "I Company", "1st Tank Company", "2nd Tank Company"})
        if (const ScenRealForce* unit = HeadlessSampleFindUnit(database, name))
            nearest = std::min(nearest, unit->GetLocation().DistanceTo(kBdeVillage));
    story.nearestAtEnd = nearest;
}

TEST_F(HeadlessBrigadeAttackTest, TheAttackEndsWithTheVillageTakenOrGivenUpAndThePlayerIsTold)
{
    struct Case
    {
        const char* name;
        bool drawBack;
        // Minutes enough for the end to come: the attack is given up in the
        // third hour, the village taken in the sixth.
        std::int32_t minutes;
        bool taken;
    };
    const Case cases[] = {{"the enemy holds the village", false, 180, false},
                          {"the enemy drawn back", true, 360, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.recording = temp.Path() / (std::string(c.drawBack ? "drawn-back" : "held") + ".tvr");
        settings.minutes = c.minutes;
        settings.plan = HeadlessPlan::Parse(
            R"({"orders": [{"unit": "4th Brigade HQ", "task": "Attack", "waypoints": [[7500, 3900]]}]})",
            "brigade-attack.json");
        settings.beforeStart = BdeMechanise;
        std::vector<BdeEndStory> passes;
        BdeListener listener;
        settings.afterMinute = [&passes, &listener, &c](ScenScenario& scenario) {
            const std::int32_t minute = BdeMinuteOf(scenario.GetCurrentTime());
            if (minute == 1) {
                passes.emplace_back();
                listener = {};
            }
            if (!passes.empty())
                BdeFollowTheAttack(*scenario.GetDatabase(), minute, c.drawBack, listener, passes.back());
        };
        HeadlessGame::Summary summary;
        ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
        EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
        ASSERT_EQ(passes.size(), 2U);
        EXPECT_EQ(passes[1], passes[0]) << "the replay tells the same story";
        const BdeEndStory& story = passes[0];
        // No headquarters claims ground it is kilometres short of, and no
        // stall is told minute after minute.
        EXPECT_TRUE(story.securingFromAfar.empty()) << ::testing::PrintToString(story.securingFromAfar);
        EXPECT_TRUE(story.stallToldAgain.empty()) << ::testing::PrintToString(story.stallToldAgain);
        if (c.taken) {
            EXPECT_GE(story.securedMinute, 0) << "the village taken, and the player told";
            EXPECT_LT(story.abandonedMinute, 0);
            // The attacks go in at points a few hundred metres apart
            // around the village.
            EXPECT_LT(story.nearestAtEnd, 500) << "a company holds the village";
        } else {
            EXPECT_GE(story.abandonedMinute, 0) << "the attack given up, and the player told";
            EXPECT_LT(story.securedMinute, 0);
        }
    }
}
} // namespace
