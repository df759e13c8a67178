// Every unit's list of threats in the sample battle names only enemies its
// own side knows and has seen, minute by minute, in the game and in its
// replay.
#include "headless/HeadlessGame.h"
#include "headless/HeadlessSampleTest.h"

#include "forces/ScenRealForce.h"
#include "headless/HeadlessPlan.h"
#include "intel/ScenIntelEnemyForce.h"
#include "intel/ScenUnitThreat.h"
#include "intel/ScenVisibleThreats.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

namespace
{
const std::filesystem::path kThreatSampleSource = TARVEX_SAMPLE_SOURCE;

using HeadlessThreatListTest = HeadlessSampleSeedOneTest;

// What is wrong with the threat, or empty when nothing is.
std::string ThreatFault(const ScenSide& side, const ScenUnitThreat& threat, FPDateTime now)
{
    const ScenIntelEnemyForce* enemy = threat.GetEnemy();
    if (enemy == nullptr)
        return "names no enemy";
    if (enemy->GetOwnerSide() != &side)
        return "names the other side's picture";
    const auto& known = const_cast<ScenSide&>(side).GetKnownEnemies();
    if (std::none_of(known.begin(), known.end(),
                     [enemy](const CPodIDPtr<ScenIntelEnemyForce>& entry) { return entry.Get() == enemy; }))
        return "names an enemy its side does not know";
    if (!(enemy->GetLastSeenTime() > FPZeroDateTime) || now < enemy->GetLastSeenTime())
        return "names an enemy its side has not seen";
    return {};
}

TEST_F(HeadlessThreatListTest, EveryThreatIsAnEnemyTheUnitsSideHasSeen)
{
    settings.plan = HeadlessPlan::Load(kThreatSampleSource / "battle.json");
    settings.computerPlan = HeadlessPlan::Load(kThreatSampleSource / "computer-plan.json");
    settings.minutes = HeadlessGame::kDefaultMinutes;
    std::int64_t threatsListed = 0;
    std::string firstFault;
    settings.afterMinute = [&](ScenScenario& scenario) {
        const FPDateTime now = scenario.GetCurrentTime();
        for (const CPodIDPtr<ScenSide>& sideEntry : scenario.GetSides()) {
            ScenSide* side = sideEntry.Get();
            if (side == nullptr)
                continue;
            for (const CPodIDPtr<ScenRealForce>& unitEntry : side->GetForces()) {
                ScenRealForce* unit = unitEntry.Get();
                if (unit == nullptr)
                    continue;
                for (const ScenUnitThreat& threat : unit->GetVisibleThreats().GetThreats()) {
                    ++threatsListed;
                    const std::string fault = ThreatFault(*side, threat, now);
                    if (!fault.empty() && firstFault.empty())
                        firstFault = unit->GetName() + " at minute " + std::to_string(now.GetMinutes()) + ": " + fault;
                }
            }
        }
    };
    HeadlessGame::Summary summary;
    ASSERT_TRUE(HeadlessGame().PlayAndReplay(settings, summary)) << summary.error;
    EXPECT_EQ(summary.verdict, HeadlessGame::Verdict::Matches);
    EXPECT_GT(threatsListed, 0) << "the sides meet";
    EXPECT_EQ(firstFault, "");
}
} // namespace
