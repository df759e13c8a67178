// The general options' "Reduce Estab Weapon Accuracies" as a game reads it:
// stored in the profile, taken by the next game document at its start, and
// then felt by the fire.

#include "combat/FireTestWorld.h"

#include "app/GameDocument.h"
#include "foundation/Random.h"
#include "platform/FPMemorySettingsStore.h"
#include "platform/FPSettingsStore.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
constexpr int kReducedAccuracyFireSeed = 4242;

// One fire step of riflemen at a company in the open; the men the target has
// left afterwards.
std::int32_t MenLeftAfterOneFire(bool reduceAccuracies)
{
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    FPSettingsStore::Get().PutInt("Gameplay Options", "Reduce Estab Weapon Accuracies", reduceAccuracies ? 1 : 0);
    FireTestWorld w;
    // The next game: its document reads the profile when it is made.
    GameDocument game;
    game.SetEstabDatabase(&w.world.estab.database);
    EXPECT_EQ(game.GetReduceEstabWeaponAccuracies(), reduceAccuracies);
    EstabWeapon* rifle = w.Weapon(kEstabWeaponSmallArm, 0.9, 0, 600, 1, 2.0);
    FireTestWorld::Equip(*w.firer, {{rifle, 120}});
    w.GiveRounds(*w.firer, 2000);
    w.firer->SetPersonnel(120);
    w.firer->SetDeployment(kScenDeploymentDeployed);
    w.target->SetPersonnel(150);
    SeedRandom(kReducedAccuracyFireSeed);
    TaskEventTestWorld::Run(*w.event);
    return w.target->GetPersonnel();
}

TEST(ReducedAccuracyOptionTest, TheStoredOptionMakesTheNextGamesFireHitLess)
{
    const std::int32_t full = MenLeftAfterOneFire(false);
    const std::int32_t reduced = MenLeftAfterOneFire(true);
    FPSettingsStore::Install(std::make_unique<FPMemorySettingsStore>());
    EXPECT_LT(full, 150) << "the fire hit";
    EXPECT_GT(reduced, full) << "reduced accuracies cost the target fewer men";
}
} // namespace
