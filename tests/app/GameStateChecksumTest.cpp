#include "app/GameTestWorld.h"

namespace
{
TEST(GameStateChecksumTest, AnEmptyScenarioChecksumsToTheRandomState)
{
    GameTestWorld world(0);
    EXPECT_EQ(ComputeGameStateChecksum(*world.fixture.database), GetRandomSeed());
}

TEST(GameStateChecksumTest, WithdrawingAddsItsStatusAndItsFlagTerm)
{
    GameTestWorld world(2);
    const std::int32_t before = ComputeGameStateChecksum(*world.fixture.database);
    world.Unit(0)->SetReactionStatus(kScenReactionWithdrawing);
    const std::int32_t after = ComputeGameStateChecksum(*world.fixture.database);
    EXPECT_EQ(static_cast<std::uint32_t>(after) - static_cast<std::uint32_t>(before), 4u + 877u);
}

TEST(GameStateChecksumTest, ItReadsStoredStateOnlyAndDrawsNothing)
{
    GameTestWorld world(3);
    const std::uint64_t draws = GetRandomDrawCount();
    const std::string dump = DumpGameStateChecksumTerms(*world.fixture.database);
    const std::int32_t first = ComputeGameStateChecksum(*world.fixture.database);
    EXPECT_EQ(ComputeGameStateChecksum(*world.fixture.database), first);
    EXPECT_EQ(DumpGameStateChecksumTerms(*world.fixture.database), dump);
    EXPECT_EQ(GetRandomDrawCount(), draws);
}

TEST(GameStateChecksumTest, ARandomDrawChangesIt)
{
    GameTestWorld world(1);
    const std::int32_t before = ComputeGameStateChecksum(*world.fixture.database);
    RandomInt(10);
    EXPECT_NE(ComputeGameStateChecksum(*world.fixture.database), before);
}
} // namespace
