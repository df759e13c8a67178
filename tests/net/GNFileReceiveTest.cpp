// Receiving a file the host sends: only into the download folder, under a
// plain scenario or saved-game name, never over a file, never beyond the cap,
// and nothing left behind unless the whole file arrived.
#include "NetTestSupport.h"
#include "NetTransportTestSupport.h"

#include "foundation/ByteBuffer.h"
#include "net/GNFileAckMessage.h"
#include "net/GNFileChunkMessage.h"
#include "net/GNFileHeaderMessage.h"
#include "net/GNFileReceive.h"
#include "net/GNMessageCopy.h"
#include "net/NetDisconnectMessage.h"
#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The transfer ID that the receiver accepts; chunks with a different ID are not its own.
constexpr std::int32_t kReceiveTransfer = 7;

// Plays the host towards one receiver: it hands over messages as if they came from the connection,
// looks into the download folder and decodes what was written back. Tests that need a different
// cap or several attempts build their own receiver on the same connection and folder.
class GNFileReceiveTest : public ::testing::Test
{
protected:
    // Uses the connection and the download path, so both members have to be declared before
    // receive; members are built in the order of their declaration.
    GNFileReceiveTest() : receive(connection.get(), kReceiveTransfer, downloads) {}

    bool Deliver(NetMessage* message, NetConnection* from = nullptr)
    {
        // Takes over the new message, which is freed on return unless the receiver keeps a
        // reference.
        CPtr<NetMessage> held(message);
        // The sender has to be set before Handle, since the receiver compares it with its own
        // connection.
        message->SetConnection(from != nullptr ? from : connection.get());
        return receive.Handle(message);
    }

    bool Chunk(const std::string& text, std::int32_t transfer = kReceiveTransfer)
    {
        return Deliver(new GNFileChunkMessage(transfer, std::vector<std::uint8_t>(text.begin(), text.end())));
    }

    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        // The folder may not exist before a Begin succeeds, and directory_iterator throws on a
        // missing path. A missing folder therefore counts as empty.
        if (fs::exists(downloads))
            for (const fs::directory_entry& entry : fs::directory_iterator(downloads))
                names.push_back(entry.path().filename().string());
        return names;
    }

    // The acknowledgements written to the host, once the writer has written them.
    std::size_t Acks(std::size_t expected)
    {
        // Writing happens on another thread, so the acknowledgements are polled for up to five
        // seconds instead of being expected at once.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::size_t acks = 0;
        for (;;) {
            ByteBuffer buffer;
            // Takes all bytes recorded so far and decodes them from the start in each round, which
            // is why acks is set back to 0.
            const std::vector<std::uint8_t> bytes = connection->GetRecord()->GetBytes();
            buffer.Append(bytes.data(), bytes.size());
            acks = 0;
            while (buffer.GetRemaining() > 0) {
                // Only the acknowledgement class is receivable here, so any other message written
                // to the host makes the read throw and fails the test.
                CPtr<NetMessage> message =
                    ReadMessageFromBuffer(buffer, NetReceivableClasses{GNFileAckMessage::kClassID});
                EXPECT_EQ(static_cast<GNFileAckMessage&>(*message).GetTransferId(), kReceiveTransfer);
                ++acks;
            }
            // Returns the count found, not the count expected, so after a timeout the caller's
            // comparison shows how many arrived.
            if (acks >= expected || std::chrono::steady_clock::now() > deadline)
                return acks;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    NetTestGameLog log;
    // The download folder lies one level below the temporary folder, which leaves room to notice a
    // file that escaped to its parent.
    TempFolder temp;
    fs::path downloads = temp.Path() / "Downloads";
    std::unique_ptr<NetTestRecordingConnection> connection = std::make_unique<NetTestRecordingConnection>();
    GNFileReceive receive;
};

TEST_F(GNFileReceiveTest, AWholeFileIsPutInPlaceWhenTheHostSaysItEndedWell)
{
    std::string reason;
    ASSERT_TRUE(receive.Begin("Crossing.tvs", reason)) << reason;
    EXPECT_TRUE(Chunk("first part, "));
    EXPECT_TRUE(Chunk("second part"));
    // While the transfer runs there is one file in the folder, but not under its final name.
    // Someone looking for Crossing.tvs cannot pick up half a file; the name appears only after the
    // host reports success.
    EXPECT_EQ(Entries().size(), 1u);
    EXPECT_FALSE(fs::exists(downloads / "Crossing.tvs"));
    EXPECT_TRUE(Deliver(new GNFileHeaderMessage(kReceiveTransfer, GNFileHeaderMessage::kEndWithSuccess, "")));
    EXPECT_TRUE(receive.IsComplete());
    EXPECT_TRUE(receive.IsRemoved());
    EXPECT_EQ(Entries(), std::vector<std::string>{"Crossing.tvs"});
    std::ifstream in(downloads / "Crossing.tvs", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first part, second part");
    // One acknowledgement for each of the two chunks.
    EXPECT_EQ(Acks(2), 2u);
}

TEST_F(GNFileReceiveTest, ATransferCutShortOrEndedWithoutSuccessLeavesNothing)
{
    struct Case
    {
        const char* name;
        NetMessage* end;
    };
    // Both end messages are created before the loop starts; the body passes each to a CPtr, which
    // frees it.
    for (const Case& c : {Case{"the connection lost", new NetDisconnectMessage()},
                          Case{"ended without success",
                               new GNFileHeaderMessage(kReceiveTransfer, GNFileHeaderMessage::kEnd, "")}}) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh receiver, because one that has ended is removed and takes no
        // second file. Deliver would feed the fixture's receiver, so the messages are handed over
        // directly.
        GNFileReceive cut(connection.get(), kReceiveTransfer, downloads);
        std::string reason;
        ASSERT_TRUE(cut.Begin("Crossing.tvs", reason)) << reason;
        CPtr<NetMessage> chunk(new GNFileChunkMessage(kReceiveTransfer, {1, 2, 3}));
        chunk->SetConnection(connection.get());
        cut.Handle(chunk.Get());
        CPtr<NetMessage> end(c.end);
        end->SetConnection(connection.get());
        cut.Handle(end.Get());
        EXPECT_TRUE(cut.IsRemoved());
        // Removed and complete are separate: the receiver is finished in both cases, but the file
        // counts only after kEndWithSuccess.
        EXPECT_FALSE(cut.IsComplete());
        EXPECT_TRUE(Entries().empty());
    }
}

TEST_F(GNFileReceiveTest, APeersNameIsOnlyEverAFileOfTheGameInTheDownloadFolder)
{
    struct Case
    {
        const char* name;
        bool accepted;
    };
    // Accepted are bare names with one of the game's two extensions. The refused ones try a parent
    // folder, an absolute path, a drive prefix, a foreign extension, the parent folder itself and
    // no name.
    const Case cases[] = {{"Crossing.tvs", true}, {"Resumed.tvg", true},     {"../Crossing.tvs", false},
                          {"/tmp/Crossing.tvs", false}, {"C:Crossing.tvs", false}, {"run.sh", false},
                          {"..", false},              {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one round only. An accepted attempt is destroyed without an end message and
        // has to remove its partial file, or the check after the loop finds it.
        GNFileReceive attempt(connection.get(), kReceiveTransfer, downloads);
        std::string reason;
        EXPECT_EQ(attempt.Begin(c.name, reason), c.accepted);
    }
    // None of them completed: nothing is left.
    EXPECT_TRUE(Entries().empty());
    EXPECT_FALSE(fs::exists(temp.Path() / "Crossing.tvs"));
}

TEST_F(GNFileReceiveTest, AFileAlreadyThereIsNeverOverwritten)
{
    fs::create_directories(downloads);
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // Begin looks.
    std::ofstream(downloads / "Crossing.tvs") << "mine";
    std::string reason;
    EXPECT_FALSE(receive.Begin("Crossing.tvs", reason));
    // The reason is filled for the caller to show, so its wording is part of what is tested.
    EXPECT_NE(reason.find("exists already"), std::string::npos) << reason;
    std::ifstream in(downloads / "Crossing.tvs");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "mine");
}

TEST_F(GNFileReceiveTest, ChunksOfAnotherTransferOrConnectionAreNotThisHooks)
{
    std::string reason;
    ASSERT_TRUE(receive.Begin("Crossing.tvs", reason));
    NetTestRecordingConnection other;
    EXPECT_FALSE(Chunk("elsewhere", kReceiveTransfer + 1));
    CPtr<NetMessage> foreign(new GNFileChunkMessage(kReceiveTransfer, {1}));
    // The transfer ID is right but the sender is not. IDs alone do not identify a transfer, so
    // both have to match.
    foreign->SetConnection(&other);
    EXPECT_FALSE(receive.Handle(foreign.Get()));
    // A refused chunk must not count either, or it would use up the cap of the real transfer.
    EXPECT_EQ(receive.GetReceivedBytes(), 0);
}

TEST_F(GNFileReceiveTest, AFileBeyondTheCapIsGivenUp)
{
    GNFileReceive capped(connection.get(), kReceiveTransfer, downloads, 20);
    std::string reason;
    ASSERT_TRUE(capped.Begin("Crossing.tvs", reason));
    for (const std::string part : {"0123456789", "0123456789", "!"}) {
        CPtr<NetMessage> chunk(new GNFileChunkMessage(kReceiveTransfer, std::vector<std::uint8_t>(part.begin(), part.end())));
        chunk->SetConnection(connection.get());
        // Checked before each part: after 10 and then 20 bytes the receiver is still at work,
        // because reaching the cap exactly is allowed.
        EXPECT_FALSE(capped.IsRemoved());
        capped.Handle(chunk.Get());
    }
    EXPECT_TRUE(capped.IsRemoved());
    // The third part would make 21 bytes. It is dropped whole and not counted, and the partial
    // file goes with it.
    EXPECT_EQ(capped.GetReceivedBytes(), 20);
    EXPECT_TRUE(Entries().empty());
    EXPECT_EQ(log.LinesWith("larger than 20 bytes").size(), 1u);
}
} // namespace
