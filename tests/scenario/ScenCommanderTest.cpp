/*
 * Checks what a new commander holds and which values survive being written to a file and loaded
 * again. The round-trip struct owns the scenario fixture and the file; its Write fills a
 * commander, lets the fixture write and reopen at a data version, then looks the commander up in
 * the reopened database. The tests compare that loaded object with the values set before.
 */
#include "scenario/ScenCommander.h"

#include "ScenTestSupport.h"
#include "forces/ScenRealForce.h"

#include <gtest/gtest.h>

namespace
{
TEST(ScenCommander, NewCommanderHasMiddleRatingsAndFirstRank)
{
    const ScenCommander commander;
    EXPECT_EQ(commander.GetRank(), 0);
    for (const CPodFloat rating : {commander.GetLeadership(), commander.GetAggression(), commander.GetDetermination(),
                                   commander.GetEfficiency(), commander.GetJudgement()})
        EXPECT_EQ(rating, CPodFloat(0.5));
    EXPECT_TRUE(commander.GetBio().empty());
    EXPECT_EQ(commander.GetForce(), nullptr);
}

// Writes a commander with the biography at the data version and reads it back.
struct CommanderRoundTrip
{
    ScenTestScenario fixture;
    ScenTestFile file;
    std::int32_t objectID = 0;

    ScenCommander* Write(const char* bio, std::int32_t version)
    {
        auto* unit = new ScenRealForce();
        fixture.database->AddObject(unit);
        unit->SetName("1st Bn");
        auto* commander = new ScenCommander();
        fixture.database->AddObject(commander);
        // The ID finds the commander again after the reopen. Nothing here sets it by hand, so it
        // is read only after AddObject.
        objectID = commander->GetObjectID();
        commander->SetName("Maj. Hale");
        commander->SetRank(7);
        commander->SetSecondName("Jack");
        commander->SetBio(bio);
        commander->SetForce(unit);
        // Five different ratings, none the default 0.5, so a swapped or skipped field shows up in
        // the comparison.
        commander->SetLeadership(CPodFloat(0.1));
        commander->SetAggression(CPodFloat(0.3));
        commander->SetDetermination(CPodFloat(0.6));
        commander->SetEfficiency(CPodFloat(0.8));
        commander->SetJudgement(CPodFloat(0.95));
        // Null stands for a failed write or reopen, and below also for a missing object or one of
        // another class, so callers must check before reading.
        if (!fixture.WriteAndReopen(file.GetPath(), version))
            return nullptr;
        return dynamic_cast<ScenCommander*>(
            fixture.database->GetObject(ScenCommander::GetStaticClassID(), objectID));
    }
};

TEST(ScenCommander, RoundTripsEveryFieldAtOldAndCurrentVersions)
{
    // No field depends on the data version: the oldest and newest agree.
    for (const std::int32_t version : {ScenVersions::kScenVersionCrossingPreviousClass, ScenVersions::kScenVersionCurrent}) {
        SCOPED_TRACE(version);
        // A new trip per version, kept in scope while the loaded commander is read from its
        // database.
        CommanderRoundTrip trip;
        const ScenCommander* commander = trip.Write("Served at the river.", version);
        ASSERT_NE(commander, nullptr);
        EXPECT_EQ(commander->GetName(), "Maj. Hale");
        EXPECT_EQ(commander->GetRank(), 7);
        EXPECT_EQ(commander->GetSecondName(), "Jack");
        EXPECT_EQ(commander->GetBio(), "Served at the river.");
        ASSERT_NE(commander->GetForce(), nullptr);
        EXPECT_EQ(commander->GetForce()->GetName(), "1st Bn");
        // Both sides are built from the same decimal, so rounding to fixed point cannot make them
        // differ.
        EXPECT_EQ(commander->GetLeadership(), CPodFloat(0.1));
        EXPECT_EQ(commander->GetAggression(), CPodFloat(0.3));
        EXPECT_EQ(commander->GetDetermination(), CPodFloat(0.6));
        EXPECT_EQ(commander->GetEfficiency(), CPodFloat(0.8));
        EXPECT_EQ(commander->GetJudgement(), CPodFloat(0.95));
        EXPECT_EQ(commander->GetPortrait(), nullptr);
    }
}

TEST(ScenCommander, PlaceholderBiographiesLoadEmpty)
{
    const struct
    {
        const char* stored;
        // The boundary lies between one and two characters: "x" comes back empty, "xy" unchanged.
        const char* loaded;
    } cases[] = {{"No Commander Bio available.", ""}, {"x", ""}, {"xy", "xy"}, {"", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CommanderRoundTrip trip;
        const ScenCommander* commander = trip.Write(c.stored, ScenVersions::kScenVersionCurrent);
        ASSERT_NE(commander, nullptr);
        EXPECT_EQ(commander->GetBio(), c.loaded);
    }
}

} // namespace
