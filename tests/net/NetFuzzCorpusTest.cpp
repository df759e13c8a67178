// The seed corpus of the message fuzz target, made by the game's own writers.
// Each seed is one byte that picks the reading side, then what that side
// reads (for a stream, a byte that decides its cuts first). Run with TARVEX_NET_FUZZ_CORPUS=<folder> to write the seeds there
// (fuzz/corpus/fuzz_net_messages); every run checks that each seed decodes.

#include "NetTestSupport.h"

#include "net/GNAcceptSurrenderAction.h"
#include "net/GNChangePreferencesAction.h"
#include "net/GNChangeStaffSupportAction.h"
#include "net/GNChatMessage.h"
#include "net/GNClientAcceptedMessage.h"
#include "net/GNClientHelloMessage.h"
#include "net/GNClientRejectedMessage.h"
#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNOfferSurrenderAction.h"
#include "net/GNRequestStrikeAction.h"
#include "net/GNScenarioDetails.h"
#include "net/GNSendLocationAdjustedReportAction.h"
#include "net/GNSendObjectiveAchievedReportAction.h"
#include "net/GNSendOrdersAction.h"
#include "net/GNSendTargetOutOfRangeReportAction.h"
#include "net/GNUserUpdateMessage.h"
#include "net/GNChangeCommandMessage.h"
#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNDownloadOrDieMessage.h"
#include "net/GNFileAckMessage.h"
#include "net/GNFileCancelMessage.h"
#include "net/GNFileChunkMessage.h"
#include "net/GNFileHeaderMessage.h"
#include "net/GNFileRequestMessage.h"
#include "net/GNGameSetupLockMessage.h"
#include "net/GNMinuteChecksumsMessage.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNPasswordHash.h"
#include "net/GNScenarioAckMessage.h"
#include "net/GNScenarioDetailsMessage.h"
#include "net/GNStartGameMessage.h"
#include "net/GNStartingNextMinuteMessage.h"
#include "net/GNStepNextMinuteMessage.h"
#include "net/GNTweakScenarioMessage.h"
#include "net/GNUpdatePlayerMessage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace
{
// The value is written as the first byte of a seed file, so renumbering an entry changes what the
// seeds already on disk mean. New readers go at the end.
enum CorpusReader : std::uint8_t {
    kCorpusActions = 0,
    kCorpusServerSetup = 1,
    kCorpusServerRunning = 2,
    kCorpusClient = 3,
    kCorpusRecording = 4,
    kCorpusScenarioDetails = 5,
    kCorpusServerSetupStream = 6,
    kCorpusServerRunningStream = 7,
    kCorpusClientStream = 8,
    // Every message class of the game, those no side receives among them.
    kCorpusEveryMessage = 9,
};

bool IsStream(CorpusReader reader)
{
    // Relies on the three stream readers having neighbouring values, 6 to 8. A stream reader added
    // elsewhere in the enum would be missed, and its cut byte would be read as part of a message.
    return reader >= kCorpusServerSetupStream && reader <= kCorpusClientStream;
}

// What the bytes hold depends on the reader: for a stream they begin with the cut byte, otherwise
// with the first record or message. The byte for the reader is not among them; it is added when
// the file is written.
struct Seed {
    std::string name;
    CorpusReader reader;
    Bytes bytes;
};

// Gives the action the local player before it is written, so no caller has to remember to. The
// action is appended, which lets several share one buffer.
void AddAction(ByteBuffer& buffer, GNPlayerAction& action)
{
    action.SetPlayerToLocal();
    WriteMessageToBuffer(buffer, action);
}

// Appends nine actions. The test counts on that number: 9 for the seeds made of these alone and 11
// for the running host's stream, which has two messages in front. A new action here means raising
// both.
void AddEveryAction(ByteBuffer& buffer)
{
    GNChangeStaffSupportAction staff;
    staff.SetLevel(1);
    AddAction(buffer, staff);
    GNSendOrdersAction orders;
    NetTestPlan plan;
    plan.numbers = {1, 2, 3};
    orders.SetPlan(plan);
    AddAction(buffer, orders);
    GNRequestStrikeAction strike;
    strike.SetTarget(FPPoint<std::int32_t>(4000, 2500));
    AddAction(buffer, strike);
    GNOfferSurrenderAction offer;
    AddAction(buffer, offer);
    GNAcceptSurrenderAction accept;
    AddAction(buffer, accept);
    GNChangePreferencesAction preferences;
    AddAction(buffer, preferences);
    GNSendLocationAdjustedReportAction adjusted;
    adjusted.SetForceID(3);
    adjusted.SetFlag(1);
    AddAction(buffer, adjusted);
    GNSendTargetOutOfRangeReportAction range;
    range.SetForceID(3);
    AddAction(buffer, range);
    GNSendObjectiveAchievedReportAction objective;
    objective.SetForceID(3);
    objective.SetObjectiveID(17);
    AddAction(buffer, objective);
}

GNGameSettings SampleSettings()
{
    GNGameSettings settings;
    settings.options.sides.resize(2);
    settings.options.sides[1].reinforcementSchedule = 2;
    settings.options.sides[1].supplySchedule = 1;
    settings.options.ordersDelay = CPodFloat::FromRaw(2048);
    // The test compares this value after decoding the recording, so the two places must change
    // together.
    settings.randomSeed = 0x0123456;
    GNPlayerSettings& player = settings.players.emplace_back();
    player.name = "Ann";
    player.commandID = 81;
    return settings;
}

// For data that is not a message: it is written with SerializeStorable, and the test reads it back
// with the same call on the input archive. The record is taken by value, so a temporary such as
// SampleSettings() can be passed and still be handed on as a variable.
template <class Record>
void AddRecord(ByteBuffer& buffer, Record record)
{
    GNMemoryOutputNetWriteArchive archive(buffer);
    archive.SerializeStorable(record);
}

// Builds the seeds in memory, one block for each buffer. The test looks up the expected number of
// messages by seed name or reader, so a seed added, renamed or lengthened here needs its count
// there adjusted.
std::vector<Seed> MakeSeeds()
{
    std::vector<Seed> seeds;
    // Stores the buffer's bytes as they are at the moment of the call. A buffer can therefore be
    // added several times, or be extended after it has been added.
    auto add = [&](std::string name, CorpusReader reader, const ByteBuffer& buffer) {
        seeds.push_back({std::move(name), reader, BufferBytes(buffer)});
    };
    {
        ByteBuffer buffer;
        AddEveryAction(buffer);
        // The same nine actions go to three readers, because the running host and the joiner
        // accept player actions as well as the plain action reader.
        add("every-action", kCorpusActions, buffer);
        add("running-host-actions", kCorpusServerRunning, buffer);
        add("joiner-actions", kCorpusClient, buffer);
    }
    {
        ByteBuffer buffer;
        // The settings have to come first: the test reads them as a record and takes what is left
        // in the buffer as messages, here the one strike.
        AddRecord(buffer, SampleSettings());
        GNRequestStrikeAction strike;
        strike.SetTarget(FPPoint<std::int32_t>(100, 200));
        AddAction(buffer, strike);
        add("recording", kCorpusRecording, buffer);
    }
    {
        GNScenarioDetails details;
        details.title = "Crossing";
        details.description = "Two bridges over the river.";
        details.length = FPDuration::FromMinutes(2880);
        GNSideDescription& side = details.sides.emplace_back();
        side.name = "Axis";
        side.reinforcementScheduleNames = {"Historical", "Standard", "Favour Axis"};
        GNCommandDescription& top = side.commands.emplace_back();
        top.name = "Corps";
        top.commandID = 80;
        top.available = 1;
        // The first command is complete before this one is added and is not touched afterwards,
        // since growing the list may move its elements and leave the reference top dangling.
        GNCommandDescription& sub = side.commands.emplace_back();
        sub.name = "Division";
        sub.commandID = 81;
        sub.available = 1;
        sub.depth = 1;
        ByteBuffer buffer;
        AddRecord(buffer, details);
        add("scenario-details", kCorpusScenarioDetails, buffer);
    }
    // Streams: the byte that decides the cuts, then the messages.
    {
        ByteBuffer buffer;
        // The length of 1 leaves out the literal's closing zero, which would otherwise stand in
        // front of the first message and spoil its header.
        buffer.Append("\x11", 1);
        GNClientHelloMessage hello("Anna");
        WriteMessageToBuffer(buffer, hello);
        GNChatMessage chat(0, GNChatMessage::kEveryone, "hello");
        WriteMessageToBuffer(buffer, chat);
        add("setup-host-stream", kCorpusServerSetupStream, buffer);
        // Carries on in the buffer that was just added: the running host's seed is the cut byte,
        // the hello, the chat and then the nine actions, 11 messages in all.
        AddEveryAction(buffer);
        add("running-host-stream", kCorpusServerRunningStream, buffer);
    }
    {
        ByteBuffer buffer;
        buffer.Append("\x5a", 1);
        GNClientAcceptedMessage accepted(1);
        WriteMessageToBuffer(buffer, accepted);
        // Three updates follow that differ in their second argument, 0, 1 and 2, so the seed
        // covers three forms of the same message.
        GNUserUpdateMessage joining(1, 0, "");
        WriteMessageToBuffer(buffer, joining);
        GNUserUpdateMessage anna(0, 1, "Anna");
        WriteMessageToBuffer(buffer, anna);
        GNUserUpdateMessage gone(2, 2, "Cleo");
        WriteMessageToBuffer(buffer, gone);
        GNChatMessage chat(0, GNChatMessage::kEveryone, "welcome, Ben");
        WriteMessageToBuffer(buffer, chat);
        GNClientRejectedMessage rejected("You cannot join this game because it is locked.");
        WriteMessageToBuffer(buffer, rejected);
        add("joiner-stream", kCorpusClientStream, buffer);
    }
    {
        ByteBuffer buffer;
        GNScenarioDetailsMessage details;
        details.fileSpec.name = "Crossing.tvs";
        details.fileSpec.path = "Scenarios/Crossing.tvs";
        // Agrees with the chunk further down, which carries three bytes under the same file name.
        details.fileSpec.size = 3;
        details.serial = 2;
        details.details.title = "Crossing";
        details.options.ResetForSides(2);
        WriteMessageToBuffer(buffer, details);
        GNUpdatePlayerMessage player(2, 1, 80, 1, 3);
        WriteMessageToBuffer(buffer, player);
        GNGameSetupLockMessage lock(true);
        WriteMessageToBuffer(buffer, lock);
        GNDownloadOrDieMessage download;
        WriteMessageToBuffer(buffer, download);
        // Uses the options set up for two sides above, so the tweak and the scenario details carry
        // the same ones.
        GNTweakScenarioMessage tweak(details.options);
        WriteMessageToBuffer(buffer, tweak);
        GNStartGameMessage start(0x0BADCAFE);
        WriteMessageToBuffer(buffer, start);
        GNFileHeaderMessage header(7, GNFileHeaderMessage::kBegin, "Crossing.tvs");
        WriteMessageToBuffer(buffer, header);
        GNFileChunkMessage chunk(7, {1, 2, 3});
        WriteMessageToBuffer(buffer, chunk);
        GNStepNextMinuteMessage step;
        WriteMessageToBuffer(buffer, step);
        GNChangeGameSpeedMessage speed(0, 3);
        WriteMessageToBuffer(buffer, speed);
        GNNewPasswordMessage password(12, GNPasswordHash::Make("Arnhem44", 1000));
        WriteMessageToBuffer(buffer, password);
        add("joiner-setup-and-lockstep", kCorpusClient, buffer);
    }
    {
        ByteBuffer buffer;
        GNScenarioAckMessage ack(2, true);
        WriteMessageToBuffer(buffer, ack);
        // The same message as in the joiner's seed, but with -1 and 0 where that one has 80 and 1,
        // so a negative value is covered too.
        GNUpdatePlayerMessage player(2, 1, -1, 0, 2);
        WriteMessageToBuffer(buffer, player);
        GNChangeCommandMessage change(2, 1);
        WriteMessageToBuffer(buffer, change);
        GNStartingNextMinuteMessage report(99, 1200, 340, FPDateTime::FromMinutes(601));
        WriteMessageToBuffer(buffer, report);
        // Carries the same time as the report before it, 601 minutes, and a negative number among
        // the checksums.
        GNMinuteChecksumsMessage checksums(FPDateTime::FromMinutes(601), {5, -6, 7});
        WriteMessageToBuffer(buffer, checksums);
        GNChangeGameSpeedMessage speed(1, 0);
        WriteMessageToBuffer(buffer, speed);
        GNNewPasswordMessage password(13, "");
        WriteMessageToBuffer(buffer, password);
        add("running-host-lockstep", kCorpusServerRunning, buffer);
    }
    {
        // A request, a transfer message, a header that ends the file, a chunk, an acknowledgement
        // and a cancel. Since no single side need accept them all, the seed is read with the set
        // that covers every class.
        ByteBuffer buffer;
        GNFileRequestMessage request(0, "Crossing.tvs");
        WriteMessageToBuffer(buffer, request);
        GNFileTransferMessage transfer(7);
        WriteMessageToBuffer(buffer, transfer);
        GNFileHeaderMessage end(7, GNFileHeaderMessage::kEndWithSuccess, "Crossing.tvs");
        WriteMessageToBuffer(buffer, end);
        GNFileChunkMessage chunk(7, std::vector<std::uint8_t>(40, 0x5A));
        WriteMessageToBuffer(buffer, chunk);
        GNFileAckMessage ack(7);
        WriteMessageToBuffer(buffer, ack);
        GNFileCancelMessage cancel(7);
        WriteMessageToBuffer(buffer, cancel);
        add("file-transfer", kCorpusEveryMessage, buffer);
    }
    return seeds;
}

const NetReceivableClasses& CorpusEveryMessage()
{
    // Built on the first call and kept, so the reference stays valid for later callers. A message
    // class with an ID above 200 would be refused until the range is widened.
    static const NetReceivableClasses every = NetReceivableClasses().AddRange(1, 200);
    return every;
}

// A stream and its plain counterpart share one set, as the cuts change how bytes arrive and not
// what a side accepts. The action, recording and scenario readers fall to the default.
const NetReceivableClasses& CorpusReceivable(CorpusReader reader)
{
    switch (reader) {
    case kCorpusServerSetup:
    case kCorpusServerSetupStream:
        return GNMessageRoles::Server(false);
    case kCorpusServerRunning:
    case kCorpusServerRunningStream:
        return GNMessageRoles::Server(true);
    case kCorpusClient:
    case kCorpusClientStream:
        return GNMessageRoles::Client();
    case kCorpusEveryMessage:
        return CorpusEveryMessage();
    default:
        return GNMessageRoles::Actions();
    }
}
} // namespace

// Decodes each seed with the classes its reader accepts, checks that no byte is left and that the
// number of messages is right, and then writes the file if a folder was given. A seed that throws
// ends the test, so neither it nor those after it are written.
TEST(NetFuzzCorpusTest, EverySeedDecodesWhole)
{
    NetTestGameContext context;
    // Null when the variable is not set; the run then checks the seeds and writes nothing.
    const char* folder = std::getenv("TARVEX_NET_FUZZ_CORPUS");
    for (const Seed& seed : MakeSeeds()) {
        SCOPED_TRACE(seed.name);
        ByteBuffer buffer;
        // A stream's first byte decides its cuts.
        buffer.Append(seed.bytes.data() + (IsStream(seed.reader) ? 1 : 0),
                      seed.bytes.size() - (IsStream(seed.reader) ? 1 : 0));
        if (seed.reader == kCorpusRecording || seed.reader == kCorpusScenarioDetails) {
            // Reads the leading record from the same buffer that the message loop uses next, so
            // that the loop starts right behind it.
            GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
            if (seed.reader == kCorpusRecording) {
                GNGameSettings settings;
                archive.SerializeStorable(settings);
                EXPECT_EQ(settings.randomSeed, 0x0123456);
            } else {
                GNScenarioDetails details;
                archive.SerializeStorable(details);
                EXPECT_EQ(details.sides.at(0).commands.size(), 2u);
            }
        }
        int messages = 0;
        // Scenario details have no messages after the record. Skipping the loop leaves any surplus
        // bytes in place for the check below to find.
        while (seed.reader != kCorpusScenarioDetails && buffer.GetRemaining() > 0) {
            ASSERT_NO_THROW(ReadMessageFromBuffer(buffer, CorpusReceivable(seed.reader)));
            ++messages;
        }
        EXPECT_EQ(buffer.GetRemaining(), 0u);
        // Names are tested before readers because seeds with the same reader differ in length: the
        // client reader has one seed with 11 messages and one with 9. The final 9 stands for the
        // three seeds made of the actions alone.
        const int expected = seed.name == "joiner-setup-and-lockstep" ? 11
                             : seed.name == "running-host-lockstep"   ? 7
                             : seed.name == "file-transfer"           ? 6
                             : seed.name == "setup-host-stream"     ? 2
                             : seed.name == "running-host-stream" ? 11
                             : seed.name == "joiner-stream"       ? 6
                             : seed.reader == kCorpusRecording    ? 1
                             : seed.reader == kCorpusScenarioDetails ? 0
                                                                     : 9;
        EXPECT_EQ(messages, expected);

        if (folder != nullptr) {
            // An existing seed of the same name is replaced. The folder has to exist already, as
            // opening a file does not create it; a missing one shows up in the check of the
            // stream's state below.
            std::ofstream out(std::filesystem::path(folder) / seed.name, std::ios::binary | std::ios::trunc);
            // The reader's number goes in front of the stored bytes. The file joiner-stream, for
            // example, begins with 08 for its reader and 5A for its cuts, followed by the first
            // message.
            out.put(static_cast<char>(seed.reader));
            out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
            ASSERT_TRUE(out.good());
        }
    }
}
