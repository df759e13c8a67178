// A battalion's attack in a game of the sample: the player gives 1st
// Battalion HQ an Attack (or a Probe) on the village east of the river, and
// the battalion's own staff turns the order into a mission plan. The
// battalion's companies are no headquarters, and that makes its attack a
// single-axis one (a headquarters over headquarters sends them in on
// attacks of their own: HeadlessBrigadeAttackTest): the companies the staff
// gives the attack go in together on one axis, advance to their forming-up
// point, reorganise there, assault and reorganise on the village, one leg
// after the other. The staff weighs the attack's fire once men have been
// lost of late. A Probe asks less of its assault than an Attack. Played out
// with the enemy gone from the village, the legs come due in turn and leave
// a company on the village. The replay sees the same.

#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"
#include "headless/HeadlessStaffStandIn.h"

#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "plandoctrine/PlanAttack.h"
#include "plandoctrine/PlanDoctrine.h"
#include "planning/ScenCompleteMissionEvent.h"
#include "planning/ScenMissionPlan.h"
#include "planning/ScenOpPlan.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodObjectIterator.h"
#include "pod/CPtr.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenScenario.h"
#include "tasks/ScenTask.h"
#include "tasks/TaskDoctrine.h"
#include "tasks/TaskEnumerations.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace
{
using Point = FPPoint<std::int32_t>;

constexpr const char* kBnAttackHq = "1st Battalion HQ";
constexpr const char* kBnAttackGuns = "1st Field Battery";
constexpr Point kBnAttackVillage(7500, 3900);
constexpr const char* kBnAttackSupport = "1st Support Company";
constexpr const char* kBnAttackCompanies[] = {"A Company", "B Company", "C Company", kBnAttackSupport};
// The order reaches the battalion a little after the game starts; the game
// runs only until its staff has planned.
constexpr std::int32_t kBnAttackMinutes = 30;

std::int32_t BnMinuteOf(const FPDateTime& time)
{
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    return static_cast<std::int32_t>((time - scenario->GetStartTime()).GetMinutes());
}

// One task of the battalion's plan: its role, force and times (minutes of
// the game), and for the assault its thresholds (raw fixed point).
struct BnLeg
{
    std::int32_t role = -1;
    std::string force;
    std::int32_t start = -1;
    std::int32_t end = -1;
    Point location;
    std::int32_t lossesRaw = -1;
    std::int32_t aggroRaw = -1;
    bool operator==(const BnLeg&) const = default;
};

struct BnAttackStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t reason = -1;
    std::int32_t orderLossesRaw = -1;
    std::int32_t orderAggroRaw = -1;
    std::int32_t missionEnd = -1;
    bool fireSupportWeighed = false;
    std::vector<BnLeg> tasks;
    // For each unit of the battalion and the battery, the roles of the plan
    // tasks whose groups hold it.
    std::map<std::string, std::vector<std::int32_t>> rolesOf;
    // The battalion's units the staff gave the mission.
    std::vector<std::string> inMission;
    bool operator==(const BnAttackStory&) const = default;

    const BnLeg* Find(std::int32_t role) const
    {
        const auto found = std::find_if(tasks.begin(), tasks.end(), [role](const BnLeg& leg) { return leg.role == role; });
        return found != tasks.end() ? &*found : nullptr;
    }
};

// What the battalion's staff made of the order, read the minute its plan is
// there: the plan's legs and who has a part in each.
void BnReadTheStaffPlan(CPodDatabase& database, std::int32_t minute, BnAttackStory& story)
{
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kBnAttackHq);
    ASSERT_NE(hq, nullptr);
    ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kAttack);
    if (plan == nullptr)
        plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kProbe);
    if (plan == nullptr || plan->GetPlanTasks().empty())
        return;
    const ScenTask* order = plan->GetBossTask() != nullptr ? plan->GetBossTask() : plan->GetMissionTask();
    const ScenTask* mission = plan->GetMissionTask();
    ASSERT_NE(mission, nullptr);
    story.plannedMinute = minute;
    story.reason = HeadlessStaffPlanReason(*plan);
    story.orderLossesRaw = order->GetLosses().GetRaw();
    story.orderAggroRaw = order->GetAggro().GetRaw();
    const ScenForceGroupValues* values =
        plan->GetMainForceGroup() != nullptr ? plan->GetMainForceGroup()->GetValues(true) : nullptr;
    story.fireSupportWeighed = values != nullptr && values->valueSum > CPodFloat();
    story.missionEnd = BnMinuteOf(mission->GetEndTime());
    std::vector<std::string> units(std::begin(kBnAttackCompanies), std::end(kBnAttackCompanies));
    units.push_back(kBnAttackHq);
    units.push_back(kBnAttackGuns);
    for (const std::string& name : units)
        if (const ScenRealForce* unit = HeadlessSampleFindUnit(database, name.c_str());
            unit != nullptr && plan->GetTotalForceGroup() != nullptr && plan->GetTotalForceGroup()->ContainsForce(unit))
            story.inMission.push_back(name);
    for (const CPodIDPtr<ScenTask>& entry : plan->GetPlanTasks()) {
        const ScenTask* task = entry.Get();
        if (task == nullptr)
            continue;
        BnLeg leg{task->GetPlanTaskType(), task->GetForce() != nullptr ? task->GetForce()->GetName() : "",
                  BnMinuteOf(task->GetStartTime()), BnMinuteOf(task->GetEndTime()), task->GetLocation()};
        if (leg.role == PlanAttack::kRoleAssault) {
            leg.lossesRaw = task->GetLosses().GetRaw();
            leg.aggroRaw = task->GetAggro().GetRaw();
        }
        story.tasks.push_back(leg);
        for (const std::string& name : units)
            if (const ScenRealForce* unit = HeadlessSampleFindUnit(database, name.c_str());
                unit != nullptr && task->GetForceGroup() != nullptr && task->GetForceGroup()->ContainsForce(unit))
                story.rolesOf[name].push_back(leg.role);
    }
    // The legs in the order they come due.
    std::stable_sort(story.tasks.begin(), story.tasks.end(),
                     [](const BnLeg& a, const BnLeg& b) { return a.start < b.start; });
}

// The game the order is given in, played until the staff has planned; the
// live game's story and the replay's.
std::vector<BnAttackStory> BnPlayUntilPlanned(HeadlessGame::Settings& settings, const std::string& task,
                                              std::int32_t losses = 0)
{
    settings.minutes = kBnAttackMinutes;
    settings.plan = HeadlessPlan::Parse(R"({"orders": [{"unit": "1st Battalion HQ", "task": ")" + task +
                                            R"(", "waypoints": [[7500, 3900]]}]})",
                                        "battalion-attack.json");
    std::vector<BnAttackStory> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous, losses](ScenScenario& scenario) {
        const std::int32_t minute = BnMinuteOf(scenario.GetCurrentTime());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        // Men lost of late, before the order comes down, give the staff's
        // weight of the attack's fire a value.
        if (minute == 1 && losses > 0) {
            ScenRealForce* company = HeadlessSampleFindUnit(*scenario.GetDatabase(), kBnAttackCompanies[0]);
            ASSERT_NE(company, nullptr);
            company->AddRecentLosses(losses);
        }
        if (passes.back().plannedMinute < 0)
            BnReadTheStaffPlan(*scenario.GetDatabase(), minute, passes.back());
    };
    HeadlessGame::Summary summary;
    EXPECT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_EQ(passes.size(), 2U);
    if (passes.size() == 2U) {
        EXPECT_EQ(passes[1], passes[0]) << "the replay plans the same";
    }
    return passes;
}

using HeadlessBattalionAttackTest = HeadlessSampleTest;

// Whether the staff weighs the attack's fire: a battalion whose men are all
// fresh plans none, and its support company goes in with the assault; once
// a company has lost men of late, before the order came down, the staff
// weighs it.
TEST_F(HeadlessBattalionAttackTest, TheCompaniesGoInOnOneAxisLegAfterLegWithTheirFireSupportWhenItIsWeighed)
{
    for (const std::int32_t losses : {0, 20}) {
        SCOPED_TRACE(losses);
        const std::vector<BnAttackStory> passes = BnPlayUntilPlanned(settings, "Attack", losses);
        ASSERT_FALSE(passes.empty());
        const BnAttackStory& story = passes[0];
        ASSERT_GE(story.plannedMinute, 0) << "the order reaches the battalion";
        ASSERT_EQ(story.reason, AbandonReason::kNotAbandoned);
        EXPECT_EQ(story.fireSupportWeighed, losses > 0);

        // The legs, each once, one after the other.
        std::vector<const BnLeg*> legs;
        for (const std::int32_t role : {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                        PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg}) {
            SCOPED_TRACE(role);
            EXPECT_EQ(std::count_if(story.tasks.begin(), story.tasks.end(),
                                    [role](const BnLeg& leg) { return leg.role == role; }),
                      1);
            const BnLeg* leg = story.Find(role);
            ASSERT_NE(leg, nullptr);
            EXPECT_GE(leg->start, story.plannedMinute) << "planned ahead";
            EXPECT_LE(leg->start, leg->end);
            if (!legs.empty()) {
                EXPECT_LT(legs.back()->end, leg->start) << "after the leg before";
            }
            legs.push_back(leg);
        }
        EXPECT_EQ(legs[2]->location, kBnAttackVillage) << "the assault goes for the village";
        EXPECT_EQ(legs[3]->location, kBnAttackVillage) << "and reorganises on it";
        EXPECT_NE(legs[1]->location, kBnAttackVillage) << "forming up short of it";
        EXPECT_EQ(story.missionEnd, legs[3]->end) << "the mission ends with its last leg";

        // Every rifle company the staff gives the attack goes in with the
        // assault; no unit of the mission is forgotten.
        std::int32_t companies = 0;
        for (const char* company : {"A Company", "B Company", "C Company"}) {
            SCOPED_TRACE(company);
            if (std::find(story.inMission.begin(), story.inMission.end(), company) == story.inMission.end())
                continue;
            ++companies;
            const auto found = story.rolesOf.find(company);
            ASSERT_NE(found, story.rolesOf.end());
            EXPECT_NE(std::find(found->second.begin(), found->second.end(), PlanAttack::kRoleAssault),
                      found->second.end());
        }
        EXPECT_GE(companies, 1) << "a rifle company carries the attack";
        for (const std::string& unit : story.inMission)
            EXPECT_TRUE(story.rolesOf.contains(unit)) << unit << " has its part";
        ASSERT_TRUE(story.rolesOf.contains(kBnAttackSupport));
        // Fresh men: no fire support is planned, and the support company
        // goes in with the assault.
        if (losses == 0) {
            const std::vector<std::int32_t>& support = story.rolesOf.at(kBnAttackSupport);
            EXPECT_NE(std::find(support.begin(), support.end(), PlanAttack::kRoleAssault), support.end());
        }

    }
}

// The assault of an Attack is pressed one band harder than the order asks,
// that of a Probe one band softer: fewer losses taken, less aggression.
TEST_F(HeadlessBattalionAttackTest, AProbesAssaultTakesFewerLossesAndPressesLessThanAnAttacks)
{
    const std::vector<BnAttackStory> attack = BnPlayUntilPlanned(settings, "Attack");
    settings.recording = temp.Path() / "probe.tvr";
    const std::vector<BnAttackStory> probe = BnPlayUntilPlanned(settings, "Probe");
    ASSERT_FALSE(attack.empty());
    ASSERT_FALSE(probe.empty());
    ASSERT_EQ(attack[0].reason, AbandonReason::kNotAbandoned);
    ASSERT_EQ(probe[0].reason, AbandonReason::kNotAbandoned);
    const BnLeg* attacking = attack[0].Find(PlanAttack::kRoleAssault);
    const BnLeg* probing = probe[0].Find(PlanAttack::kRoleAssault);
    ASSERT_NE(attacking, nullptr);
    ASSERT_NE(probing, nullptr);
    // The order's own thresholds lie in the middle band: each mission moves
    // them to the band beyond.
    const std::int32_t one = CPodFloat(1).GetRaw();
    for (const std::int32_t given : {attack[0].orderLossesRaw, attack[0].orderAggroRaw}) {
        ASSERT_GT(given, one * 30 / 100);
        ASSERT_LE(given, one * 70 / 100);
    }
    EXPECT_EQ(probe[0].orderLossesRaw, attack[0].orderLossesRaw);
    EXPECT_EQ(probe[0].orderAggroRaw, attack[0].orderAggroRaw);
    // The bands' middles, 0.85 and 0.15, to the last bit of the fraction.
    EXPECT_NEAR(attacking->lossesRaw, CPodFloat(0.85).GetRaw(), 1);
    EXPECT_NEAR(attacking->aggroRaw, CPodFloat(0.85).GetRaw(), 1);
    EXPECT_NEAR(probing->lossesRaw, CPodFloat(0.15).GetRaw(), 1);
    EXPECT_NEAR(probing->aggroRaw, CPodFloat(0.15).GetRaw(), 1);
}

// The attack played out, the enemy drawn back from the village: the
// assault group takes up its legs as they come due, and the battalion's
// companies march, form up, assault and reorganise on the village.
struct BnEndStory
{
    std::int32_t plannedMinute = -1;
    std::int32_t reason = -1;
    std::int32_t lastLegEnd = -1;
    std::vector<std::int32_t> rolesGiven;
    // How near the nearest company stands to the village when the last leg
    // ends, and when the game ends.
    std::int32_t nearestAtLastLeg = -1;
    std::int32_t nearestAtEnd = -1;
    // The battalion's staff told the player it secures the village.
    bool securedReported = false;
    bool operator==(const BnEndStory&) const = default;
};

struct BnEndPass
{
    BnEndStory story;
    ScenMissionPlan* plan = nullptr;
    std::vector<CPtr<ScenTask>> legs;
};

void BnFollowTheAttack(CPodDatabase& database, std::int32_t minute, BnEndPass& pass)
{
    BnEndStory& story = pass.story;
    ScenRealForce* hq = HeadlessSampleFindUnit(database, kBnAttackHq);
    ASSERT_NE(hq, nullptr);
    // The enemy draws back from the village before the order comes down,
    // and the battalion's side knows where it went.
    if (minute == 1)
        HeadlessDrawBackUnits(database,
                              {"2 Anti-Tank Company", "1 Anti-Tank Company", "2 Armour Company", "3 Grenadier Company",
                               "2 Grenadier Company", "5 Grenadier Company",
                               "6 Grenadier Company", "4 Heavy Weapons Company", "8 Heavy Weapons Company",
                               "I Battalion HQ", "II Battalion HQ"},
                              Point(9600, 3000), Point(0, 150));
    if (pass.plan == nullptr) {
        ScenMissionPlan* plan = HeadlessStaffPlanOfOrder(*hq, TaskType::kAttack);
        if (plan == nullptr || plan->GetPlanTasks().empty())
            return;
        pass.plan = plan;
        story.plannedMinute = minute;
        story.reason = HeadlessStaffPlanReason(*plan);
        for (const std::int32_t role : {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                        PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg})
            for (ScenTask* leg : HeadlessPlanTasksOfRole(*plan, role)) {
                pass.legs.emplace_back(leg);
                story.lastLegEnd = BnMinuteOf(leg->GetEndTime());
            }
    }
    // The legs the assault group's head takes up, in turn, each once.
    for (const CPtr<ScenTask>& leg : pass.legs)
        if (leg->GetForce() != nullptr && HeadlessIsOnOrder(*leg->GetForce(), *leg) &&
            (story.rolesGiven.empty() || story.rolesGiven.back() != leg->GetPlanTaskType()))
            story.rolesGiven.push_back(leg->GetPlanTaskType());
    std::int32_t nearest = 1 << 30;
    for (const char* name : kBnAttackCompanies)
        if (const ScenRealForce* company = HeadlessSampleFindUnit(database, name))
            nearest = std::min(nearest, company->GetLocation().DistanceTo(kBnAttackVillage));
    story.nearestAtEnd = nearest;
    if (minute == story.lastLegEnd)
        story.nearestAtLastLeg = nearest;
    if (!story.securedReported)
        for (CPodObjectIterator<ScenReport> it(&database); !it.AtEnd(); it.Next())
            if (const ScenReport* report = it.Current();
                report != nullptr && report->GetText().find(kBnAttackHq) != std::string::npos &&
                report->GetText().find("is now securing the objective") != std::string::npos)
                story.securedReported = true;
}

TEST_F(HeadlessBattalionAttackTest, TheCompaniesCarryOutTheirLegsInTurnAndStandOnTheVillageWhenTheyEnd)
{
    // The defenders stand where the scenario puts them: the village stays the empty
    // ground the legs are played out on, which the defenders' missions at the river
    // and the ridge would send units across.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    // The day's draws decide the story's details; when the rules (or the
    // sample) change what they decide, the story is looked for again among
    // the first seeds: seed 2 holds it.
    settings.seed = 2;
    // A leg headed by one company over its sibling companies is laid out as
    // a formation by that company, and the siblings' orders come from it,
    // each planned by the sibling's own staff. The last leg ends some six
    // hours into the game.
    settings.minutes = 400;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "1st Battalion HQ", "task": "Attack", "waypoints": [[7500, 3900]]}]})",
        "battalion-attack.json");
    std::vector<BnEndPass> passes;
    std::int32_t previous = 0;
    settings.afterMinute = [&passes, &previous](ScenScenario& scenario) {
        const std::int32_t minute = BnMinuteOf(scenario.GetCurrentTime());
        if (passes.empty() || minute < previous)
            passes.emplace_back();
        previous = minute;
        BnFollowTheAttack(*scenario.GetDatabase(), minute, passes.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(passes.size(), 2U);
    EXPECT_EQ(passes[1].story, passes[0].story) << "the replay tells the same story";
    const BnEndStory& story = passes[0].story;
    ASSERT_GE(story.plannedMinute, 0) << "the order reaches the battalion";
    ASSERT_EQ(story.reason, AbandonReason::kNotAbandoned);
    ASSERT_LT(story.lastLegEnd, *settings.minutes) << "the game lasts until the last leg ends";
    const std::vector<std::int32_t> legs = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg,
                                            PlanAttack::kRoleAssault, PlanAttack::kRoleFinalReorg};
    ASSERT_GE(story.rolesGiven.size(), 3U);
    EXPECT_EQ(std::vector<std::int32_t>(story.rolesGiven.begin(), story.rolesGiven.begin() + 3),
              std::vector<std::int32_t>(legs.begin(), legs.begin() + 3))
        << "the advance, the reorganisation and the assault in turn, once each";
    ASSERT_GE(story.nearestAtLastLeg, 0);
    EXPECT_LT(story.nearestAtLastLeg, 300) << "a company stands on the village";
    // The final reorganisation follows the assault; but when it comes due
    // with a company already on the village and its cohesion whole, it is
    // done before it starts, and the staff secures the village it took
    // instead. Either way the game ends with the village held.
    if (story.rolesGiven.size() == legs.size())
        EXPECT_EQ(story.rolesGiven, legs) << "each leg in its turn, once";
    else
        EXPECT_TRUE(story.securedReported) << "the village taken, and the player told";
    EXPECT_LT(story.nearestAtEnd, 300) << "a company holds the village";
}
} // namespace

namespace
{
// The battalion's staff handed back one leg its company finished: the event
// the company's staff posted as its own plan for the leg ended, seen as it
// ran. Minutes of the game; starts -1 when the plan has no such leg.
struct BnHandBack
{
    std::int32_t minute = -1;
    std::string from;
    std::string to;
    std::int32_t role = -1;
    // The event was due the minute it ran: a completion tells at once.
    bool dueWhenRun = false;
    // Before it ran: the leg still live in the battalion's plan, and the
    // company holding no live plan of its own on it any more.
    bool legLiveBefore = false;
    bool companyPlanOnLeg = true;
    // After: the leg completed, ending that minute, in the battalion's plan,
    // which runs on; the leg that follows, and its start before and after.
    std::int32_t statusAfter = -1;
    std::int32_t endAfter = -1;
    bool planCurrentAfter = false;
    std::int32_t nextRole = -1;
    std::int32_t nextStartBefore = -1;
    std::int32_t nextStartAfter = -1;
    bool operator==(const BnHandBack&) const = default;
};

void PrintTo(const BnHandBack& seen, std::ostream* out)
{
    *out << "minute " << seen.minute << ", " << seen.from << " to " << seen.to << ", role " << seen.role;
}

bool BnHoldsLivePlanOn(const ScenRealForce& unit, const ScenTask& boss)
{
    const ScenOpPlan* opPlan = unit.GetOpPlan();
    if (opPlan == nullptr)
        return false;
    for (const CPodIDPtr<ScenMissionPlan>& entry : opPlan->GetMissionPlans())
        if (const ScenMissionPlan* plan = entry.Get(); plan != nullptr && plan->GetBossTask() == &boss &&
                                                       (plan->GetStatus() == ScenMissionPlan::kStatusCurrent ||
                                                        plan->GetStatus() == ScenMissionPlan::kStatusFuture))
            return true;
    return false;
}

// The first leg of the plan with the role that comes after the given one.
const ScenTask* BnNextLeg(const ScenMissionPlan& plan, std::int32_t role, std::int32_t& nextRole)
{
    const std::int32_t order[] = {PlanAttack::kRoleAdvanceToFup, PlanAttack::kRoleFupReorg, PlanAttack::kRoleAssault,
                                  PlanAttack::kRoleFinalReorg};
    const auto at = std::find(std::begin(order), std::end(order), role);
    if (at == std::end(order) || at + 1 == std::end(order))
        return nullptr;
    nextRole = *(at + 1);
    const std::vector<ScenTask*> legs = HeadlessPlanTasksOfRole(plan, nextRole);
    return legs.empty() ? nullptr : legs.front();
}

void BnWatchHandBack(ScenEvent& event, bool done, std::vector<BnHandBack>& seen)
{
    auto* handBack = dynamic_cast<ScenCompleteMissionEvent*>(&event);
    const ScenScenario* scenario = ScenScenario::GetCurrentScenario();
    if (handBack == nullptr || scenario == nullptr)
        return;
    ScenRealForce* hq = handBack->GetForce();
    ScenRealForce* company = handBack->GetSubordinate();
    ScenMissionPlan* plan = handBack->GetMissionPlan();
    ScenTask* leg = handBack->GetTask();
    if (hq == nullptr || company == nullptr || plan == nullptr || leg == nullptr)
        return;
    const FPDateTime now = scenario->GetCurrentTime();
    if (!done) {
        BnHandBack& entry = seen.emplace_back();
        entry.minute = BnMinuteOf(now);
        entry.from = company->GetName();
        entry.to = hq->GetName();
        entry.role = leg->GetPlanTaskType();
        entry.dueWhenRun = handBack->GetTime() == now;
        entry.legLiveBefore = leg->GetStatus() == TaskStatus::kCurrent || leg->GetStatus() == TaskStatus::kFuture;
        entry.companyPlanOnLeg = BnHoldsLivePlanOn(*company, *leg);
        if (const ScenTask* next = BnNextLeg(*plan, entry.role, entry.nextRole))
            entry.nextStartBefore = BnMinuteOf(next->GetStartTime());
        return;
    }
    if (seen.empty())
        return;
    BnHandBack& entry = seen.back();
    entry.statusAfter = leg->GetStatus();
    entry.endAfter = BnMinuteOf(leg->GetEndTime());
    const ScenOpPlan* opPlan = hq->GetOpPlan();
    entry.planCurrentAfter = opPlan != nullptr && opPlan->ContainsMissionPlan(plan) && plan->ContainsPlanTask(leg) &&
                             plan->GetStatus() == ScenMissionPlan::kStatusCurrent;
    std::int32_t nextRole = -1;
    if (const ScenTask* next = BnNextLeg(*plan, entry.role, nextRole))
        entry.nextStartAfter = BnMinuteOf(next->GetStartTime());
}
} // namespace

// The player's order to the battalion: the company that heads the attack's
// first leg finishes it while the battalion's plan runs on. Its staff closes
// its plan for the leg and tells the battalion at once; the battalion's staff
// takes the leg back that minute, completed, and brings the next leg
// forward. The first leg ends some four and a quarter hours in.
TEST_F(HeadlessBattalionAttackTest, ALegItsCompanyFinishedIsHandedBackToTheBattalionThatMinute)
{
    // As in the attack played to its end: the defenders stand where the
    // scenario puts them, for the defence of the river the side's objectives
    // make turns the company back at the water long before its forming-up
    // point; and seed 2 brings the company there ahead of its leg's time, so
    // that there is a next leg to bring forward.
    settings.scenario = HeadlessSampleWithoutSideTasks(settings.scenario, temp.Path());
    ASSERT_FALSE(settings.scenario.empty());
    settings.seed = 2;
    settings.minutes = 270;
    settings.plan = HeadlessPlan::Parse(
        R"({"orders": [{"unit": "1st Battalion HQ", "task": "Attack", "waypoints": [[7500, 3900]]}]})",
        "battalion-attack.json");
    std::vector<BnEndPass> passes;
    // Each pass's company on the first leg and the last minute the seam saw
    // it hold a live plan of its own on it.
    std::vector<std::pair<std::string, std::int32_t>> firstLeg;
    std::vector<std::vector<BnHandBack>> handBacks;
    std::int32_t previous = 0;
    std::int32_t previousEvent = 0;
    settings.afterMinute = [&passes, &firstLeg, &previous](ScenScenario& scenario) {
        const std::int32_t minute = BnMinuteOf(scenario.GetCurrentTime());
        if (passes.empty() || minute < previous) {
            passes.emplace_back();
            firstLeg.emplace_back(std::string(), -1);
        }
        previous = minute;
        BnEndPass& pass = passes.back();
        BnFollowTheAttack(*scenario.GetDatabase(), minute, pass);
        const ScenRealForce* company = pass.legs.empty() ? nullptr : pass.legs.front()->GetForce();
        if (company == nullptr)
            return;
        firstLeg.back().first = company->GetName();
        if (BnHoldsLivePlanOn(*company, *pass.legs.front()))
            firstLeg.back().second = minute;
    };
    settings.aroundEvent = [&handBacks, &previousEvent](ScenEvent& event, bool done) {
        const std::int32_t minute = BnMinuteOf(ScenScenario::GetCurrentScenario()->GetCurrentTime());
        if (handBacks.empty() || minute < previousEvent)
            handBacks.emplace_back();
        previousEvent = minute;
        BnWatchHandBack(event, done, handBacks.back());
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    ASSERT_EQ(handBacks.size(), 2U);
    EXPECT_EQ(handBacks[1], handBacks[0]) << "the replay hands back the same legs at the same minutes";

    ASSERT_EQ(firstLeg.size(), 2U);
    EXPECT_EQ(firstLeg[1], firstLeg[0]);

    ASSERT_FALSE(handBacks[0].empty()) << "no company's leg is handed back";
    const BnHandBack& first = handBacks[0].front();
    EXPECT_EQ(first.from, firstLeg[0].first);
    EXPECT_NE(std::find(std::begin(kBnAttackCompanies), std::end(kBnAttackCompanies), first.from),
              std::end(kBnAttackCompanies));
    EXPECT_EQ(first.to, kBnAttackHq);
    EXPECT_EQ(first.role, PlanAttack::kRoleAdvanceToFup);
    // The company's own plan on the leg lived until the minute began in
    // which it ended and told the battalion, with no delay.
    EXPECT_EQ(firstLeg[0].second, first.minute);
    EXPECT_TRUE(first.dueWhenRun);
    EXPECT_TRUE(first.legLiveBefore);
    EXPECT_FALSE(first.companyPlanOnLeg);
    EXPECT_EQ(first.statusAfter, TaskStatus::kCompleted);
    EXPECT_EQ(first.endAfter, first.minute);
    EXPECT_TRUE(first.planCurrentAfter) << "the battalion's attack runs on";
    // The reorganisation at the forming-up point comes forward, never into
    // the past.
    EXPECT_EQ(first.nextRole, PlanAttack::kRoleFupReorg);
    EXPECT_LT(first.nextStartAfter, first.nextStartBefore);
    EXPECT_GT(first.nextStartAfter, first.minute);
}
