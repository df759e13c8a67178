/*
 * Checks how network messages are framed, decoded and refused, using three small message classes
 * in a registry of their own. Messages are written to bytes by an output archive, then fed by hand
 * to a stream archive or placed in a buffer for a memory archive, and read back with
 * SerializeMessage. The two kinds differ when bytes run out: the stream waits for more, while the
 * memory archive throws. The refusal tests therefore feed no more than is needed to reach the
 * check in question, so a check made too late would block or give another error.
 */
#include "NetTestSupport.h"

#include "foundation/FunctionThread.h"
#include "foundation/ThreadEvent.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/NetAbstractMessageException.h"
#include "net/NetClassImp.h"
#include "net/NetClassRegistry.h"
#include "net/NetDataErrorException.h"
#include "net/NetDataVersions.h"
#include "net/NetMessage.h"
#include "net/NetReadArchive.h"
#include "net/NetUnexpectedMessageException.h"
#include "net/NetUnregisteredMessageException.h"
#include "pod/CPodBadDataException.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace
{
// A local static, so it exists as soon as the first class object below registers itself. The
// archives that read are given it explicitly, which keeps these test IDs apart from other
// registries.
NetClassRegistry& ReadTestRegistry()
{
    static NetClassRegistry registry;
    return registry;
}

// A message with an int and a string; counts its live instances.
class ReadTestMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "ReadTestMessage";
    static constexpr std::int32_t kClassID = 104;
    static constexpr std::int32_t kParentClassID = 0;
    // Atomic because messages may be made and destroyed on different threads. The refusal tests
    // compare it before and after to show that no message object was left behind.
    static inline std::atomic<int> s_live{0};

    ReadTestMessage() { ++s_live; }
    ~ReadTestMessage() override { --s_live; }
    const NetClass& GetClass() const override;
    // The order of the calls is the order on the wire: the base part, the int, then the string
    // with its length in front. The framing test compares the exact bytes, so the order must not
    // change.
    void Serialize(CPodArchive& archive) override
    {
        NetMessage::Serialize(archive);
        archive.SerializeInt32(value);
        archive.SerializeString(text);
    }

    std::int32_t value = 0;
    std::string text;
};

// A message without fields of its own.
class ReadTestEmptyMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "ReadTestEmptyMessage";
    static constexpr std::int32_t kClassID = 7;
    static constexpr std::int32_t kParentClassID = 0;
    const NetClass& GetClass() const override;
};

class ReadTestAbstractMessage : public NetMessage
{
public:
    static constexpr const char* kClassName = "ReadTestAbstractMessage";
    static constexpr std::int32_t kClassID = 1;
    static constexpr std::int32_t kParentClassID = 0;
    const NetClass& GetClass() const override;
};

const NetClassImp<ReadTestMessage> kReadTestMessageClass(ReadTestRegistry());
const NetClassImp<ReadTestEmptyMessage> kReadTestEmptyMessageClass(ReadTestRegistry());
// The false registers the ID without a way to make an object. That gives ID 1 a refusal of its
// own, different from that of an unknown ID.
const NetClassImp<ReadTestAbstractMessage, false> kReadTestAbstractMessageClass(ReadTestRegistry());

const NetClass& ReadTestMessage::GetClass() const
{
    return kReadTestMessageClass;
}
const NetClass& ReadTestEmptyMessage::GetClass() const
{
    return kReadTestEmptyMessageClass;
}
// Never made: the registry has no factory for it.
[[maybe_unused]] const NetClass& ReadTestAbstractMessage::GetClass() const
{
    return kReadTestAbstractMessageClass;
}

// Includes the abstract class on purpose: left out, ID 1 would be refused as unexpected before its
// missing factory was noticed.
const NetReceivableClasses kReadTestAll{1, 7, 104};

// Gives the complete message, since SerializeMessageHeader writes the body as well. A
// ReadTestMessage takes 16 bytes plus its text: ID, marker, value and string length at 4 bytes
// each.
Bytes Written(NetMessage& message)
{
    ByteBuffer buffer;
    GNMemoryOutputNetWriteArchive archive(buffer);
    NetMessage* raw = &message;
    archive.SerializeMessageHeader(raw);
    return BufferBytes(buffer);
}

Bytes TestMessageBytes(std::int32_t value, const std::string& text)
{
    ReadTestMessage message;
    message.value = value;
    message.text = text;
    return Written(message);
}

// A stream archive fed by hand.
class QueueArchive : public NetReadArchive
{
public:
    explicit QueueArchive(NetReceivableClasses receivable = kReadTestAll)
        : NetReadArchive(nullptr, NetDataVersion::kConnected, std::move(receivable), ReadTestRegistry())
    {
    }
    // Feeding just queues the bytes. Decoding happens in SerializeMessage, on the thread that
    // calls it.
    void Feed(const Bytes& bytes) { OnReceive(nullptr, bytes.data(), static_cast<std::int32_t>(bytes.size())); }
};

void ExpectRefused(const Bytes& bytes, const char* what)
{
    QueueArchive archive;
    archive.Feed(bytes);
    CPtr<NetMessage> message;
    const int liveBefore = ReadTestMessage::s_live;
    try {
        archive.SerializeMessage(message);
        // A failure that does not return, so the checks after the catch still run.
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& error) {
        EXPECT_STREQ(error.what(), what);
    }
    EXPECT_FALSE(message);
    EXPECT_EQ(ReadTestMessage::s_live, liveBefore);
}
} // namespace

TEST(NetReadArchiveTest, FramingIsIdMarkerBody)
{
    ReadTestEmptyMessage empty;
    EXPECT_EQ(Written(empty), Le32({7, 0xFEEDCAFF}));
    const Bytes bytes = TestMessageBytes(5, "ab");
    // All numbers are little-endian: ID 104 is 68 00 00 00 and the marker FEEDCAFF is FF CA ED FE.
    // With the value 5, the length 2 and the two letters this makes 18 bytes.
    EXPECT_EQ(bytes, Concat({Bytes{0x68, 0, 0, 0, 0xFF, 0xCA, 0xED, 0xFE}, Le32({5, 2}), Bytes{'a', 'b'}}));
}

TEST(NetReadArchiveTest, MessagesSplitAnywhereDecodeAsWhole)
{
    const Bytes first = TestMessageBytes(11, "first");
    const Bytes second = TestMessageBytes(-3, "");
    const Bytes stream = Concat({first, second});
    // The stream has 21 + 16 = 37 bytes. Steps of 1 cut inside every field, steps of 3 give 13
    // pieces with a cut exactly between the messages, and the full size delivers both messages at
    // once.
    for (std::size_t step : {std::size_t{1}, std::size_t{3}, stream.size()}) {
        SCOPED_TRACE(step);
        QueueArchive archive;
        for (std::size_t at = 0; at < stream.size(); at += step)
            archive.Feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(at),
                               stream.begin() + static_cast<std::ptrdiff_t>(std::min(at + step, stream.size()))));
        CPtr<NetMessage> message;
        archive.SerializeMessage(message);
        auto* decoded = dynamic_cast<ReadTestMessage*>(message.Get());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->value, 11);
        EXPECT_EQ(decoded->text, "first");
        // The pointer is the sole owner: the archive keeps no reference to a message it has handed
        // out.
        EXPECT_EQ(message->GetReferenceCount(), 1);
        // The second message's bytes stay queued.
        EXPECT_TRUE(archive.HasData());
        archive.SerializeMessage(message);
        decoded = dynamic_cast<ReadTestMessage*>(message.Get());
        ASSERT_NE(decoded, nullptr);
        EXPECT_EQ(decoded->value, -3);
        EXPECT_FALSE(archive.HasData());
    }
}

TEST(NetReadArchiveTest, BadIdsAndMarkersAreRefusedBeforeAnyObject)
{
    ExpectRefused(Le32({99, 0xFEEDCAFF}), "An unknown network message was received:   Message ID 99");
    ExpectRefused(Le32({-101, 0xFEEDCAFF}), "An unknown network message was received:   Message ID -101");
    ExpectRefused(Le32({1, 0xFEEDCAFF}),
                  "An network message was received which cannot be created:   Message ID 1");
    // The first marker is wrong in its lowest byte alone, the second is right in its low 16 bits
    // alone, so the comparison has to cover all 32. Apart from the marker, both are complete
    // messages.
    ExpectRefused(Le32({104, 0xFEEDCAFE, 5, 0}), "Invalid network data");
    ExpectRefused(Le32({104, 0xCAFF, 5, 0}), "Invalid network data");
}

TEST(NetReadArchiveTest, ClassOutsideTheRoleIsRefusedBeforeTheMarker)
{
    QueueArchive archive(NetReceivableClasses{7});
    // Just the four bytes of the ID are fed. An archive that wanted the marker before checking the
    // class would wait here for bytes that do not come.
    archive.Feed(Le32({104}));
    CPtr<NetMessage> message;
    try {
        archive.SerializeMessage(message);
        FAIL() << "no exception";
    } catch (const NetUnexpectedMessageException& error) {
        EXPECT_EQ(error.GetMessageID(), 104);
        EXPECT_STREQ(error.what(), "An unexpected network message was received:   Message ID 104");
    }
}

TEST(NetReadArchiveTest, MessageLongerThanTheRoleAllowsIsRefused)
{
    // 8 header bytes, 4 for the int, then a 100-byte string against a 64-byte limit.
    QueueArchive archive(NetReceivableClasses({104}, 64));
    archive.Feed(TestMessageBytes(1, std::string(100, 'x')));
    CPtr<NetMessage> message;
    EXPECT_THROW(archive.SerializeMessage(message), NetDataErrorException);
    EXPECT_FALSE(message);

    // The limit is per message: two messages of 40 bytes each pass.
    QueueArchive two(NetReceivableClasses({104}, 64));
    // Each message has 16 + 24 = 40 bytes. Together they make 80, over the limit of 64, so the
    // second passes only if counting starts afresh.
    two.Feed(Concat({TestMessageBytes(1, std::string(24, 'y')), TestMessageBytes(2, std::string(24, 'z'))}));
    two.SerializeMessage(message);
    two.SerializeMessage(message);
    EXPECT_EQ(static_cast<ReadTestMessage*>(message.Get())->value, 2);
}

TEST(NetReadArchiveTest, StringAbove65536IsCorruptData)
{
    ByteBuffer buffer;
    // The string claims 65537 bytes and none follow. The expected exception is the one for bad
    // data, not for missing bytes, so the length must be checked before the text is read.
    AppendBytes(buffer, Le32({104, 0xFEEDCAFF, 0, 65537}));
    GNMemoryInputNetReadArchive archive(buffer, kReadTestAll, ReadTestRegistry());
    CPtr<NetMessage> message;
    EXPECT_THROW(archive.SerializeMessage(message), CPodBadDataException);
}

TEST(NetReadArchiveTest, MemoryReadPastTheEndThrowsAndConsumesNothing)
{
    ByteBuffer buffer;
    const Bytes whole = TestMessageBytes(9, "abc");
    // The whole message has 19 bytes and 18 are kept. ID, marker, value and length take 16, then
    // the string asks for 3 and finds 2, so the position stays at 19 - 3 = 16.
    AppendBytes(buffer, Bytes(whole.begin(), whole.end() - 1));
    GNMemoryInputNetReadArchive archive(buffer, kReadTestAll, ReadTestRegistry());
    CPtr<NetMessage> message;
    EXPECT_THROW(archive.SerializeMessage(message), NetDataErrorException);
    // The string's bytes were not taken: the position is after its length field.
    EXPECT_EQ(buffer.GetReadPosition(), whole.size() - 3);
    EXPECT_FALSE(message);
}

TEST(NetReadArchiveTest, EmptyStreamBlocksUntilTheThreadIsStopped)
{
    QueueArchive archive;
    ThreadEvent started;
    std::atomic<bool> endedByStop{false};
    // Declared after the archive, the event and the flag it uses, so it is destroyed before them.
    FunctionThread reader([&](FunctionThread&) {
        started.Set();
        CPtr<NetMessage> message;
        try {
            archive.SerializeMessage(message);
        } catch (const Thread::ThreadTerminatedException&) {
            endedByStop = true;
            // Passed on so that the thread class sees its own exception and ends the thread in its
            // usual way.
            throw;
        }
    });
    reader.Start();
    ASSERT_TRUE(started.Wait(kThreadNoTimeLimit));
    EXPECT_TRUE(reader.IsActive());
    // The flag is read right after this call, so the test relies on Terminate returning once the
    // reader has ended.
    reader.Terminate();
    EXPECT_TRUE(endedByStop);
}

TEST(NetReadArchiveTest, BytesArrivingFromAnotherThreadComplete)
{
    QueueArchive archive;
    const Bytes bytes = TestMessageBytes(42, "late");
    // Five bytes are the ID and the first byte of the marker, so the message is cut inside its
    // header. The read below completes whether the sender's other 15 bytes come before it or while
    // it waits.
    archive.Feed(Bytes(bytes.begin(), bytes.begin() + 5));
    FunctionThread sender([&](FunctionThread&) { archive.Feed(Bytes(bytes.begin() + 5, bytes.end())); });
    sender.Start();
    CPtr<NetMessage> message;
    archive.SerializeMessage(message);
    EXPECT_EQ(static_cast<ReadTestMessage*>(message.Get())->text, "late");
}
