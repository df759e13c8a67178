/*
 * Checks the players of a scenario, the commands they hold, and what passes between them: reports,
 * strike requests, notices and stored bytes. The helpers create objects inside a fixture's
 * database and find them again by class and ID, which is needed once a file has been written and
 * reopened, because the old pointers are then gone. Player and command point at each other, and
 * several tests change or delete one end and look at the other. The password tests use no
 * database: they write a player to bytes at one data version and may read them back at another.
 */
#include "scenario/ScenPlayer.h"

#include "ScenTestSupport.h"
#include "map/Map.h"
#include "events/ScenReport.h"
#include "forces/ScenRealForce.h"
#include "foundation/RecordingObserver.h"
#include "plandoctrine/ScenStrikeRequest.h"
#include "pod/CPodByteArchive.h"
#include "scenario/ScenCommand.h"
#include "scenario/ScenComputerPlayer.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenVersions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A sample text that the tests only set, store and compare. No password is checked against it.
const std::string kStoredHash = "pbkdf2-sha256$120000$000102030405060708090a0b0c0d0e0f$"
                                "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// One player's own bytes at a data version, and the player read back from
// them at another.
std::vector<std::uint8_t> WritePlayer(ScenHumanPlayer& player, std::int32_t version)
{
    // No database is needed, because the players written here have no command and no reports to
    // refer to. An archive made from a version alone is written to; one made from bytes is read
    // from.
    CPodByteArchive archive(version, nullptr);
    player.Serialize(archive);
    return archive.GetBytes();
}

// Creates an object and enters it in the fixture's database, which gives it the ID tests look it
// up by later. Callers keep a plain pointer and do not delete it themselves.
template <class T>
T* AddTo(ScenTestScenario& fixture)
{
    T* object = new T();
    fixture.database->AddObject(object);
    return object;
}

// Gives null when no object of the class has that ID. Tests use this both to get fresh pointers
// after a reopen and to show that an object has left the database.
template <class T>
T* Find(ScenTestScenario& fixture, std::int32_t objectID)
{
    return dynamic_cast<T*>(fixture.database->GetObject(T::GetStaticClassID(), objectID));
}

// The report enters the database before the player gets it. Its number goes into the text, so a
// test can tell which reports were kept.
ScenReport* AddReportTo(ScenTestScenario& fixture, ScenHumanPlayer& player, int number)
{
    auto* report = AddTo<ScenReport>(fixture);
    report->SetText("report " + std::to_string(number));
    player.AddReport(*report);
    return report;
}

// Names one player as the local one for as long as it lives. It registers itself with the player
// class and clears that entry when destroyed; a copy would clear it while the original was still
// in use, so copying is ruled out.
class LocalPlayerHost : public ScenHumanPlayer::Host
{
public:
    explicit LocalPlayerHost(const ScenHumanPlayer* local) : m_local(local) { ScenHumanPlayer::SetHost(this); }
    ~LocalPlayerHost() override { ScenHumanPlayer::SetHost(nullptr); }
    LocalPlayerHost(const LocalPlayerHost&) = delete;
    LocalPlayerHost& operator=(const LocalPlayerHost&) = delete;
    // Goes by address, so a null local player matches nobody.
    bool IsLocalPlayer(const ScenHumanPlayer& player) const override { return &player == m_local; }

private:
    const ScenHumanPlayer* m_local;
};

TEST(ScenPlayer, PlayersAndCommandsRoundTripAtOldAndCurrentVersions)
{
    // No field of these records depends on the data version.
    for (const std::int32_t version : {ScenVersions::kScenVersionCrossingPreviousClass, ScenVersions::kScenVersionCurrent}) {
        SCOPED_TRACE(version);
        // Scenario and file are new in each pass, so the second version reads nothing left by the
        // first.
        ScenTestScenario fixture;
        ScenTestFile file;
        auto* force = AddTo<ScenRealForce>(fixture);
        force->SetName("II Corps");
        auto* top = AddTo<ScenCommand>(fixture);
        auto* command = AddTo<ScenCommand>(fixture);
        top->AddSubcommand(command);
        command->SetForce(force);
        command->SetColours(FPColor(0x00112233u), FPColor(0x00445566u));
        auto* human = AddTo<ScenHumanPlayer>(fixture);
        human->SetName("Anna");
        human->SetPasswordHash(kStoredHash);
        human->SetSkill(4);
        human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        human->SetCommand(command);
        AddReportTo(fixture, *human, 1);
        AddReportTo(fixture, *human, 2);
        auto* computer = AddTo<ScenComputerPlayer>(fixture);
        computer->SetName("Staff");
        computer->SetCommand(top);
        // IDs are noted before the file is reopened, as they are the only way back to the objects:
        // reopening replaces the database, and the pointers above must not be used after it.
        const std::int32_t humanID = human->GetObjectID();
        const std::int32_t computerID = computer->GetObjectID();
        const std::int32_t topID = top->GetObjectID();
        const std::int32_t commandID = command->GetObjectID();
        ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath(), version));

        auto* readHuman = Find<ScenHumanPlayer>(fixture, humanID);
        auto* readComputer = Find<ScenComputerPlayer>(fixture, computerID);
        auto* readTop = Find<ScenCommand>(fixture, topID);
        auto* readCommand = Find<ScenCommand>(fixture, commandID);
        ASSERT_TRUE(readHuman && readComputer && readTop && readCommand);
        EXPECT_EQ(readHuman->GetName(), "Anna");
        EXPECT_EQ(readHuman->GetSkill(), 4);
        EXPECT_EQ(readHuman->GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
        EXPECT_EQ(readHuman->GetCommand(), readCommand);
        ASSERT_EQ(readHuman->GetReports().GetCount(), 2);
        // Reports are counted from 0 but were numbered from 1, so index 1 holds "report 2", and
        // the order of arrival is shown to be kept.
        EXPECT_EQ(readHuman->GetReports().GetReport(1)->GetText(), "report 2");
        EXPECT_FALSE(readHuman->IsComputer());
        // The hash is kept from the version that stores it; an older file
        // has no password.
        EXPECT_EQ(readHuman->GetPasswordHash(),
                  version >= ScenVersions::kScenVersionPasswordHash ? kStoredHash : std::string());
        EXPECT_TRUE(readComputer->IsComputer());
        EXPECT_EQ(readComputer->GetName(), "Staff");
        EXPECT_EQ(readComputer->GetCommand(), readTop);
        // The links are checked from both ends: the player finds its command and the command its
        // player, the subcommand its parent and the parent its subcommand.
        EXPECT_EQ(readCommand->GetPlayer(), readHuman);
        EXPECT_EQ(readCommand->GetParent(), readTop);
        EXPECT_EQ(readCommand->GetForceName(), "II Corps");
        EXPECT_EQ(readCommand->GetPrimaryColour(), FPColor(0x00112233u));
        EXPECT_EQ(readCommand->GetSecondaryColour(), FPColor(0x00445566u));
        ASSERT_EQ(readTop->GetSubcommands().GetSize(), 1);
        EXPECT_EQ(readTop->GetSubcommands()[0].Get(), readCommand);
        EXPECT_EQ(readTop->GetPlayer(), readComputer);
        // The top command was given no force, and its force name falls back to this fixed text.
        EXPECT_EQ(readTop->GetForceName(), "No Force");
    }
}

TEST(ScenPlayer, TwoCommandsLoadWithFixedColoursWhateverTheFileHolds)
{
    ScenTestScenario fixture;
    ScenTestFile file;
    // Commands 961 and 960 are the two with fixed colours. 959 is the control: it has to come back
    // with the primary colour that was written.
    const struct
    {
        std::int32_t objectID;
        FPColor colour;
    } cases[] = {{961, FPColor(0x00C0C0C0u)}, {960, FPColor(0x005CB0E9u)}, {959, FPColor(0x00010203u)}};
    for (const auto& c : cases) {
        auto* command = new ScenCommand();
        // Set before the command enters the database, because the rule under test goes by this
        // exact ID.
        command->SetObjectID(c.objectID);
        fixture.database->AddObject(command);
        // All three are written with the same pair of colours, so a difference after loading can
        // only come from the ID.
        command->SetColours(FPColor(0x00010203u), FPColor(0x00040506u));
    }
    ASSERT_TRUE(fixture.WriteAndReopen(file.GetPath()));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.objectID);
        const auto* command = Find<ScenCommand>(fixture, c.objectID);
        ASSERT_NE(command, nullptr);
        EXPECT_EQ(command->GetPrimaryColour(), c.colour);
        // For the two fixed commands the secondary colour comes back as the default colour, not as
        // the one in the file.
        EXPECT_EQ(command->GetSecondaryColour(), c.objectID == 959 ? FPColor(0x00040506u) : FPColor());
    }
}

TEST(ScenPlayer, AHumanPlayerKeepsTheNewestReportsAndNotifiesEach)
{
    ScenTestScenario fixture;
    auto* player = AddTo<ScenHumanPlayer>(fixture);
    RecordingObserver observer;
    player->Attach(&observer);
    // IDs instead of pointers, because the first report is removed during the loop and its pointer
    // would no longer be good.
    std::vector<std::int32_t> ids;
    for (int i = 0; i < ScenHumanPlayer::kMaxReports + 1; ++i)
        ids.push_back(AddReportTo(fixture, *player, i)->GetObjectID());
    // One report more than fits: the loop adds numbers 0 to 32, which is 33 reports for 32 places.
    // Number 0 drops out, so index 0 holds "report 1" and index 31 holds "report 32".
    ASSERT_EQ(player->GetReports().GetCount(), ScenHumanPlayer::kMaxReports);
    EXPECT_EQ(player->GetReports().GetReport(0)->GetText(), "report 1");
    EXPECT_EQ(player->GetReports().GetReport(ScenHumanPlayer::kMaxReports - 1)->GetText(), "report 32");
    // The oldest left the database too.
    EXPECT_EQ(Find<ScenReport>(fixture, ids.front()), nullptr);
    // There are 33 notices for 32 kept reports: the one that pushed the oldest out is announced
    // like the others.
    ASSERT_EQ(observer.heard.size(), ids.size());
    for (const RecordingObserver::Heard& heard : observer.heard)
        EXPECT_EQ(heard.code, ScenHumanPlayer::kReportAddedCode);
    // Only the last notice has its data read. The first one's data points to a report that has
    // since been removed.
    EXPECT_EQ(static_cast<ScenReport*>(observer.heard.back().data)->GetText(), "report 32");
}

TEST(ScenPlayer, StaffSupportNotifiesTheLocalPlayerOnlyOnAChange)
{
    ScenTestScenario fixture;
    auto* local = AddTo<ScenHumanPlayer>(fixture);
    auto* remote = AddTo<ScenHumanPlayer>(fixture);
    // Makes the first player the local one until the end of the test.
    const LocalPlayerHost host(local);
    RecordingObserver localObserver;
    RecordingObserver remoteObserver;
    local->Attach(&localObserver);
    remote->Attach(&remoteObserver);

    // A new player already has total support, so this sets the value it has and must stay silent.
    local->SetStaffSupport(ScenHumanPlayer::kTotalStaffSupport);
    EXPECT_TRUE(localObserver.heard.empty()) << "unchanged";
    local->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    remote->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    // Exactly one notice, without data, after two calls on the local player. The remote player's
    // value changes as well, but its observer hears nothing.
    EXPECT_EQ(localObserver.heard, (std::vector<RecordingObserver::Heard>{{ScenHumanPlayer::kStaffSupportChangedCode, nullptr}}));
    EXPECT_TRUE(remoteObserver.heard.empty());
    EXPECT_EQ(remote->GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
}

TEST(ScenPlayer, HumanControlDependsOnTheStaffSupport)
{
    ScenTestScenario fixture;
    auto* command = AddTo<ScenCommand>(fixture);
    auto* unit = AddTo<ScenRealForce>(fixture);
    unit->SetCommand(command);
    // The command passes through three states here: no player, a computer, then a human. The unit
    // has no player of its own and answers through its command each time.
    EXPECT_FALSE(command->IsHumanControlled()) << "no player";
    EXPECT_EQ(unit->GetHumanPlayer(), nullptr);

    auto* computer = AddTo<ScenComputerPlayer>(fixture);
    computer->SetCommand(command);
    EXPECT_FALSE(command->IsHumanControlled());
    EXPECT_EQ(unit->GetHumanPlayer(), nullptr);

    auto* human = AddTo<ScenHumanPlayer>(fixture);
    human->SetCommand(command);
    // Taking over a command is one-sided: the command now names the human, yet the computer player
    // still points at it. Code that starts from a player must not assume that its command names
    // that player back.
    EXPECT_EQ(computer->GetCommand(), command) << "the old holder keeps its own link";
    EXPECT_EQ(command->GetPlayer(), human);
    EXPECT_EQ(unit->GetHumanPlayer(), human);
    // Having a human player and being under human control are different questions: the unit
    // already reports its player, but the control stays with the computer until staff support is
    // switched off.
    EXPECT_FALSE(unit->IsHumanControlled()) << "Total Staff Support counts as computer control";
    human->SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    EXPECT_TRUE(unit->IsHumanControlled());
    EXPECT_TRUE(command->IsHumanControlled());
}

TEST(ScenPlayer, SetCommandAndDeleteKeepBothEndsInStep)
{
    ScenTestScenario fixture;
    auto* first = AddTo<ScenCommand>(fixture);
    auto* second = AddTo<ScenCommand>(fixture);
    auto* player = AddTo<ScenComputerPlayer>(fixture);
    player->SetCommand(first);
    EXPECT_EQ(first->GetPlayer(), player);
    player->SetCommand(second);
    // Moving to another command has to clear the old one's link, or two commands would name the
    // same player.
    EXPECT_EQ(first->GetPlayer(), nullptr);
    EXPECT_EQ(second->GetPlayer(), player);
    // Read before Delete, after which the player must not be touched.
    const std::int32_t playerID = player->GetObjectID();
    player->Delete();
    EXPECT_EQ(second->GetPlayer(), nullptr);
    EXPECT_EQ(Find<ScenComputerPlayer>(fixture, playerID), nullptr);
}

TEST(ScenPlayer, DeletingACommandMovesItsSubcommandsUnitsAndNotifies)
{
    ScenTestScenario fixture;
    auto* top = AddTo<ScenCommand>(fixture);
    auto* middle = AddTo<ScenCommand>(fixture);
    auto* left = AddTo<ScenCommand>(fixture);
    auto* right = AddTo<ScenCommand>(fixture);
    top->AddSubcommand(middle);
    middle->AddSubcommand(left);
    middle->AddSubcommand(right);
    // The scenario's list of commands is separate from the tree built above, so it is filled by
    // hand. Deleting a command has to remove it from both.
    for (ScenCommand* command : {top, middle, left, right})
        fixture.scenario->GetCommands().emplace_back(command);

    // Middle's headquarters with a unit of its own and one of another command.
    auto* hq = AddTo<ScenRealForce>(fixture);
    auto* own = AddTo<ScenRealForce>(fixture);
    auto* other = AddTo<ScenRealForce>(fixture);
    auto* belowOther = AddTo<ScenRealForce>(fixture);
    hq->AddSubordinate(own);
    hq->AddSubordinate(other);
    other->AddSubordinate(belowOther);
    middle->SetForce(hq);
    hq->SetCommand(middle);
    own->SetCommand(middle);
    other->SetCommand(left);
    belowOther->SetCommand(middle);
    auto* player = AddTo<ScenComputerPlayer>(fixture);
    player->SetCommand(middle);

    RecordingObserver observer;
    middle->Attach(&observer);
    const std::int32_t middleID = middle->GetObjectID();
    // Kept only to compare with the pointer in the notice; it is never followed after the
    // deletion.
    void* const middleAddress = middle;
    middle->Delete();

    // The deletion notice comes first, with the command; the subject's own
    // farewell follows as the object goes.
    ASSERT_FALSE(observer.heard.empty());
    // Observers hear of the deletion while the command can still be identified, so they can drop
    // their own links to it.
    EXPECT_EQ(observer.heard.front(), (RecordingObserver::Heard{ScenCommand::kDeletingCode, middleAddress}));
    EXPECT_EQ(Find<ScenCommand>(fixture, middleID), nullptr);
    EXPECT_EQ(left->GetParent(), top);
    EXPECT_EQ(right->GetParent(), top);
    // Middle was top's only subcommand. Its two children take its place in their old order, left
    // before right.
    ASSERT_EQ(top->GetSubcommands().GetSize(), 2);
    EXPECT_EQ(top->GetSubcommands()[0].Get(), left);
    EXPECT_EQ(top->GetSubcommands()[1].Get(), right);
    EXPECT_EQ(fixture.scenario->GetCommands().GetSize(), 3);
    // An empty pointer is what a careless removal would leave behind. The list must close up
    // instead: four entries become three, none of them null.
    EXPECT_FALSE(fixture.scenario->GetCommands().Contains(CPodIDPtr<ScenCommand>()));
    // Units of the deleted command pass to its parent, the headquarters as well as the unit below
    // it. The player is not moved up and ends without a command.
    EXPECT_EQ(hq->GetCommand(), top);
    EXPECT_EQ(own->GetCommand(), top);
    EXPECT_EQ(other->GetCommand(), left) << "another command's unit stays";
    EXPECT_EQ(player->GetCommand(), nullptr);
}

TEST(ScenPlayer, DeletingATopCommandLeavesItsSubcommandsAtTheTop)
{
    ScenTestScenario fixture;
    auto* top = AddTo<ScenCommand>(fixture);
    auto* child = AddTo<ScenCommand>(fixture);
    top->AddSubcommand(child);
    auto* hq = AddTo<ScenRealForce>(fixture);
    top->SetForce(hq);
    hq->SetCommand(top);
    top->Delete();
    // There is no parent to take over, so the child becomes a top command itself and the
    // headquarters is left without a command.
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(hq->GetCommand(), nullptr);
}

TEST(ScenPlayer, AStrikeRequestIsHandedOnAtOnce)
{
    ScenTestScenario fixture;
    auto* command = AddTo<ScenCommand>(fixture);
    auto* player = AddTo<ScenHumanPlayer>(fixture);
    player->SetCommand(command);
    player->RequestStrike(FPPoint<std::int32_t>(1200, 3400));
    // The request does not wait with the player: the count is back at zero, and the strike is
    // found as an object of its own in the database.
    EXPECT_EQ(player->GetStrikeRequestCount(), 0);
    std::vector<CPodPersistent*> requests;
    for (const auto& [objectID, entry] : fixture.database->GetClassIndex(ScenStrikeRequest::GetStaticClassID()))
        requests.push_back(fixture.database->GetObject(ScenStrikeRequest::GetStaticClassID(), objectID));
    ASSERT_EQ(requests.size(), 1U);
    const auto* request = static_cast<ScenStrikeRequest*>(requests[0]);
    EXPECT_EQ(request->GetTarget(), FPPoint<std::int32_t>(1200, 3400));
    // The caller gives only a point; the rest is filled in: one aircraft, type 0, no pool flag,
    // and the scenario's current time.
    EXPECT_EQ(request->GetKind(), ScenStrikeRequest::kKindSorties);
    EXPECT_EQ(request->GetAircraftCount(), 1);
    EXPECT_EQ(request->GetAircraftType(), 0);
    EXPECT_FALSE(request->GetPoolFlag());
    EXPECT_EQ(request->GetTime(), fixture.scenario->GetCurrentTime());
}

TEST(ScenPlayer, AStrikeRequestedOffTheMapIsNoStrike)
{
    ScenTestScenario fixture;
    ScenTestMap map;
    fixture.scenario->SetMap(map.map);
    auto* command = AddTo<ScenCommand>(fixture);
    auto* player = AddTo<ScenHumanPlayer>(fixture);
    player->SetCommand(command);
    const FPSize<std::int32_t> size = map.map->GetSize();
    // Counts the requests in the database afresh at each call, so it shows whether the latest
    // point left one behind.
    const auto requests = [&fixture] {
        return fixture.database->GetClassIndex(ScenStrikeRequest::GetStaticClassID()).size();
    };
    // Each of the first four points is one step outside a single side, with the other coordinate
    // well on the map. The last is the largest value both ways, which would overflow if anything
    // were added to it.
    for (const FPPoint<std::int32_t>& point : {FPPoint<std::int32_t>(-1, 10), FPPoint<std::int32_t>(10, -1),
                                              FPPoint<std::int32_t>(size.cx + 1, 10),
                                              FPPoint<std::int32_t>(10, size.cy + 1),
                                              FPPoint<std::int32_t>(INT32_MAX, INT32_MAX)}) {
        player->RequestStrike(point);
        EXPECT_EQ(requests(), 0U) << point.x << ", " << point.y;
    }
    // The map's far corner is still on it.
    player->RequestStrike(FPPoint<std::int32_t>(size.cx, size.cy));
    // The bounds include the size itself: x equal to size.cx is on the map, size.cx + 1 is not.
    // The count is 1 because the five points before left nothing.
    EXPECT_EQ(requests(), 1U);
    // The map was declared after the fixture and is destroyed before it, so the scenario has to
    // let go of it here.
    fixture.scenario->SetMap(nullptr);
}
} // namespace

namespace
{
TEST(ScenHumanPlayerPassword, AnOlderFilesPasswordSlotIsReadPastAndNeverTaken)
{
    // Bytes of the current layout read as an older file: the slot holds a
    // text where older files kept the password itself.
    ScenHumanPlayer written;
    written.SetPasswordHash("a clear password");
    written.SetSkill(4);
    written.SetStaffSupport(ScenHumanPlayer::kNoStaffSupport);
    const std::vector<std::uint8_t> bytes = WritePlayer(written, ScenVersions::kScenVersionPasswordHash);

    ScenHumanPlayer read;
    // The reading player starts with a hash, so an empty result shows that loading the older
    // version clears the password and does not merely leave it unset.
    read.SetPasswordHash(kStoredHash);
    CPodByteArchive archive(bytes.data(), bytes.size(), ScenVersions::kScenVersionPasswordHash - 1, nullptr);
    read.Serialize(archive);
    EXPECT_FALSE(archive.HasFailed());
    // The slot must be read to its end although its text is thrown away. Stopping short would
    // shift the fields behind it, which the skill and staff support checks would show too.
    EXPECT_EQ(archive.GetPosition(), bytes.size());
    EXPECT_FALSE(read.HasPassword());
    EXPECT_EQ(read.GetSkill(), 4);
    EXPECT_EQ(read.GetStaffSupport(), ScenHumanPlayer::kNoStaffSupport);
}

TEST(ScenHumanPlayerPassword, AnOlderFileIsWrittenWithAnEmptySlot)
{
    ScenHumanPlayer withHash;
    withHash.SetPasswordHash(kStoredHash);
    ScenHumanPlayer without;
    // Equal bytes show that the older layout carries no trace of the hash: a player with one is
    // written just like a player without.
    EXPECT_EQ(WritePlayer(withHash, ScenVersions::kScenVersionPasswordHash - 1),
              WritePlayer(without, ScenVersions::kScenVersionPasswordHash - 1));
    // The counterpart at the current version: here the hash does change the bytes, so the equality
    // above comes from the version.
    EXPECT_NE(WritePlayer(withHash, ScenVersions::kScenVersionCurrent),
              WritePlayer(without, ScenVersions::kScenVersionCurrent));
}

TEST(ScenHumanPlayerPassword, ATextLongerThanAHashCanHoldLeavesNoPassword)
{
    // A text length to try and whether a text that long counts as a password. The lengths are
    // nothing at all, the longest allowed, and one more than that.
    struct Case
    {
        std::size_t length;
        bool kept;
    };
    for (const Case& c : {Case{0, false}, Case{ScenHumanPlayer::kMaxPasswordHashLength, true},
                          Case{ScenHumanPlayer::kMaxPasswordHashLength + 1, false}}) {
        SCOPED_TRACE(c.length);
        ScenHumanPlayer player;
        player.SetPasswordHash(kStoredHash);
        // Replaces a hash that was already set. A refused text must not leave the old one in
        // force, so after the empty and the overlong text the player has no password.
        player.SetPasswordHash(std::string(c.length, 'a'));
        EXPECT_EQ(player.HasPassword(), c.kept);

        const std::vector<std::uint8_t> bytes = WritePlayer(player, ScenVersions::kScenVersionCurrent);
        ScenHumanPlayer read;
        CPodByteArchive archive(bytes.data(), bytes.size(), ScenVersions::kScenVersionCurrent, nullptr);
        read.Serialize(archive);
        EXPECT_FALSE(archive.HasFailed());
        // A text of the greatest length has to survive writing and reading whole; after a refused
        // one both sides are empty.
        EXPECT_EQ(read.GetPasswordHash(), player.GetPasswordHash());
    }
}
} // namespace
