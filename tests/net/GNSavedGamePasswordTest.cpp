/*
 * Tests the password that guards a human player's saved game. Store puts a hash on the player with
 * a given object number, and Confirm asks for the password until it matches or the asking is
 * cancelled. Confirm reaches the person through two callbacks, one returning the typed text or
 * nothing for a cancel, the other showing a text, so lambdas can play the person here. The middle
 * test joins the two calls by writing the scenario to a file and reading it back.
 */
#include "net/GNSavedGamePassword.h"

#include "net/GNPasswordHash.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenTestSupport.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace
{
// Few iterations: the tests check the behaviour, not the cost.
constexpr std::int32_t kTestIterations = 1000;
// This spelling is also searched for in the saved file's bytes, so it must be a text that the
// fixture writes for no other reason.
const char* const kPassword = "Nijmegen1944";

// The new object is handed to the fixture's database and the caller keeps a plain pointer, which
// nothing here deletes.
template <class T>
T* AddTo(ScenTestScenario& fixture)
{
    T* object = new T();
    fixture.database->AddObject(object);
    return object;
}

// Gives null both when no object has this number and when the object found is not a human player.
ScenHumanPlayer* FindHuman(ScenTestScenario& fixture, std::int32_t id)
{
    return dynamic_cast<ScenHumanPlayer*>(fixture.database->GetObject(ScenHumanPlayer::GetStaticClassID(), id));
}

TEST(GNSavedGamePasswordTest, OnlyAHashForAHumanPlayerIsStored)
{
    ScenTestScenario fixture;
    auto* human = AddTo<ScenHumanPlayer>(fixture);
    auto* computer = AddTo<ScenComputerPlayer>(fixture);
    const std::string earlier = GNPasswordHash::Make("earlier", kTestIterations);
    const std::string hash = GNPasswordHash::Make(kPassword, kTestIterations);
    struct Case
    {
        const char* name;
        std::int32_t playerId;
        std::string text;
        bool stored;
    };
    // Only the first row may be stored. The cut-off hash lacks one digit of its last part, so it
    // fails on form although the player is right; the last two rows pair a good hash with a number
    // that is no human player's.
    const std::vector<Case> cases = {
        {"a hash for the human player", human->GetObjectID(), hash, true},
        {"the typed text itself", human->GetObjectID(), kPassword, false},
        {"an empty text", human->GetObjectID(), "", false},
        {"a hash with a cut-off end", human->GetObjectID(), hash.substr(0, hash.size() - 1), false},
        {"the computer player", computer->GetObjectID(), hash, false},
        {"no such object", 999999, hash, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row starts from the earlier hash, so a refusal can be seen to leave the old
        // password in place, and a stored hash cannot carry over into the next row.
        human->SetPasswordHash(earlier);
        EXPECT_EQ(GNSavedGamePassword::Store(*fixture.database, c.playerId, c.text), c.stored);
        EXPECT_EQ(human->GetPasswordHash(), c.stored ? hash : earlier);
    }
}

TEST(GNSavedGamePasswordTest, TheSavedGameHoldsTheHashNotThePasswordAndChecksItWhenReopened)
{
    ScenTestScenario fixture;
    ScenTestFile file;
    auto* command = AddTo<ScenCommand>(fixture);
    auto* human = AddTo<ScenHumanPlayer>(fixture);
    human->SetName("Anna");
    human->SetCommand(command);
    // The number is noted before the scenario is reopened, because the player is looked up afresh
    // afterwards instead of being reached through the old pointer.
    const std::int32_t id = human->GetObjectID();
    ASSERT_TRUE(GNSavedGamePassword::Store(*fixture.database, id,
                                           GNPasswordHash::Make(kPassword, kTestIterations)));
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), ScenVersions::kScenVersionCurrent));

    std::ifstream in(file.GetPath(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(bytes.find(kPassword), std::string::npos);
    // Shows that the hash did reach the file; without this, the missing password above would also
    // be true of a file that holds no password data at all.
    EXPECT_NE(bytes.find("pbkdf2-sha256$"), std::string::npos);

    const ScenHumanPlayer* read = FindHuman(fixture, id);
    ASSERT_NE(read, nullptr);
    ASSERT_TRUE(read->HasPassword());
    // Builds an asker that gives the same answer each time. It suits only the right password: a
    // wrong one would be asked for again without end.
    const auto answer = [](const char* text) {
        return [text](const std::string&) { return std::optional<std::string>(text); };
    };
    EXPECT_TRUE(GNSavedGamePassword::Confirm(*read, answer(kPassword), {}));
    // The first answer differs from the password only in the case of its first letter, and the
    // second call cancels, which ends the asking. No callback for showing texts is passed, so
    // Confirm has to manage without one.
    EXPECT_FALSE(GNSavedGamePassword::Confirm(
        *read, [calls = 0](const std::string&) mutable -> std::optional<std::string> {
            return ++calls == 1 ? std::optional<std::string>("nijmegen1944") : std::nullopt;
        },
        {}));
}

// The player's answers in turn (no text: a cancel), what the machine then
// shows, and whether the game resumes.
TEST(GNSavedGamePasswordTest, ResumesOnlyOnceTheRightPasswordIsTyped)
{
    const std::string hash = GNPasswordHash::Make(kPassword, kTestIterations);
    const std::string invalid = GNSavedGamePassword::kInvalidText;
    const std::string aborted = GNSavedGamePassword::kAbortedText;
    using Answers = std::vector<std::optional<std::string>>;
    struct Case
    {
        const char* name;
        std::string stored;
        Answers answers;
        // The number of questions expected, including the one that is cancelled.
        std::size_t asked;
        std::vector<std::string> told;
        bool resumes;
    };
    // In the third row the two wrong answers each bring the invalid text and a new question, so
    // three questions and two texts are expected; the empty answer counts as wrong, not as a
    // cancel. The last row has zero iterations, so it is reported as damaged before anything is
    // asked.
    const std::vector<Case> cases = {
        {"no password: no question", "", {}, 0, {}, true},
        {"right at once", hash, {kPassword}, 1, {}, true},
        {"wrong twice, then right", hash, {"nijmegen1944", "", kPassword}, 3, {invalid, invalid}, true},
        {"wrong, then cancelled", hash, {"Nijmegen194", std::nullopt}, 2, {invalid, aborted}, false},
        {"cancelled at once", hash, {std::nullopt}, 1, {aborted}, false},
        {"a saved text that is no hash", "pbkdf2-sha256$0$00$00", {kPassword}, 0,
         {GNSavedGamePassword::kDamagedText}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScenHumanPlayer player;
        player.SetName("Anna");
        // Set directly on the player and not through Store, which would refuse the empty and the
        // damaged text.
        player.SetPasswordHash(c.stored);
        std::size_t asked = 0;
        std::vector<std::string> names;
        std::vector<std::string> told;
        const bool resumes = GNSavedGamePassword::Confirm(
            player,
            [&](const std::string& name) -> std::optional<std::string> {
                names.push_back(name);
                // A player who runs out of answers cancels.
                return asked < c.answers.size() ? c.answers[asked++] : (++asked, std::nullopt);
            },
            [&](const std::string& text) { told.push_back(text); });
        EXPECT_EQ(resumes, c.resumes);
        // A question beyond the prepared answers is counted too: one needless question in the
        // first row would give 1 here instead of 0.
        EXPECT_EQ(asked, c.asked);
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(names, std::vector<std::string>(c.asked, "Anna"));
        // The check leaves the saved password as it was.
        EXPECT_EQ(player.GetPasswordHash(), c.stored);
    }
}
} // namespace
