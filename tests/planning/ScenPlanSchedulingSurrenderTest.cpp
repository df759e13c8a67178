// When the top headquarters of a computer side gives its side up: badly
// beaten, with fewer men left than it has lost and less than a fifth of the
// enemy's; and never against an enemy with no men at all.

#include "PlanningSideWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class ScenPlanSchedulingSurrenderTest : public PlanningSideWorld
{
protected:
    ScenPlanSchedulingSurrenderTest()
    {
        foe = AddUnit(enemy, Centre(15, 5));
        for (auto [side, head] : {std::pair{own, hq}, std::pair{enemy, foe}}) {
            auto* onMap = Add<ScenForceGroup>();
            onMap->SetRootForce(head);
            side->SetOnMapForceGroup(onMap);
            side->SetStrengthRatio(CPodFloat(1));
            side->SetStrengthValue(100);
        }
    }

    // The enemy has put lost men of the side out of action; the victory
    // meter follows.
    void Lose(std::int32_t lost)
    {
        enemy->SetStrengthBase(1000);
        enemy->AddPersonnelLosses(lost, 0);
        own->UpdateVictoryMeter();
    }

    ScenRealForce* foe = nullptr;
};

TEST_F(ScenPlanSchedulingSurrenderTest, OnlyABadlyBeatenComputerSideWithFewMenLeftGivesUp)
{
    struct Case
    {
        std::string name;
        std::int32_t own;
        std::int32_t enemy;
        std::int32_t lost;
        bool surrenders;
    };
    // In the order of the losses, which only grow.
    const std::vector<Case> cases = {
        {"not badly beaten", 100, 1000, 300, false},
        {"a tenth of the enemy's men, more lost than left", 100, 1000, 1000, true},
        {"a third of the enemy's men", 300, 1000, 1000, false},
        {"more men left than lost", 1500, 10000, 1000, false},
        {"an enemy with no men", 100, 0, 1000, false},
    };
    std::int32_t lostSoFar = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hq->SetPersonnel(c.own);
        foe->SetPersonnel(c.enemy);
        Lose(c.lost - lostSoFar);
        lostSoFar = c.lost;
        EXPECT_EQ(Planner().ShouldSideSurrender(), c.surrenders);
    }
}

TEST_F(ScenPlanSchedulingSurrenderTest, ASideAlreadyGivenUpAPlayersSideOrASubordinateNeverAsks)
{
    hq->SetPersonnel(100);
    foe->SetPersonnel(1000);
    Lose(1000);
    ASSERT_TRUE(Planner().ShouldSideSurrender());
    ScenRealForce* sub = AddUnit(own, Centre(4, 5), 50);
    sub->SetSuperior(hq);
    EXPECT_FALSE(sub->GetPlanScheduling().ShouldSideSurrender()) << "only the top headquarters asks";
    PlayedByHuman(*hq);
    EXPECT_FALSE(Planner().ShouldSideSurrender()) << "a person's side is the person's to give up";
}
} // namespace
