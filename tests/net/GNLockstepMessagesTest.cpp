#include "NetTestSupport.h"

#include "foundation/ByteBuffer.h"
#include "net/GNChangeGameSpeedMessage.h"
#include "net/GNFileChunkMessage.h"
#include "net/GNFileHeaderMessage.h"
#include "net/GNMessageCopy.h"
#include "net/GNMinuteChecksumsMessage.h"
#include "net/GNNewPasswordMessage.h"
#include "net/GNPasswordHash.h"
#include "net/GNStartingNextMinuteMessage.h"
#include "net/GNUpdatePlayerMessage.h"
#include "net/NetException.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
// Every game message, whatever side would receive it.
const NetReceivableClasses& EveryMessage()
{
    static const NetReceivableClasses every = NetReceivableClasses().AddRange(1, 200);
    return every;
}

std::vector<std::uint8_t> MessageBytes(NetMessage& message)
{
    ByteBuffer buffer;
    WriteMessageToBuffer(buffer, message);
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

void PutInt32(std::vector<std::uint8_t>& bytes, std::size_t at, std::int32_t value)
{
    std::memcpy(bytes.data() + at, &value, sizeof value);
}

bool Decodes(const std::vector<std::uint8_t>& bytes)
{
    ByteBuffer buffer;
    buffer.Append(bytes.data(), bytes.size());
    try {
        ReadMessageFromBuffer(buffer, EveryMessage());
        return buffer.GetRemaining() == 0;
    } catch (const std::exception&) {
        return false;
    }
}

// Each message written whole decodes; with the one field a peer could set out
// of its bounds it is refused before anything takes it. The body starts after
// the class ID and the marker (8 bytes).
TEST(GNLockstepMessagesTest, AFieldOutOfItsBoundsIsRefusedWhenRead)
{
    constexpr std::size_t kBody = 8;
    struct Case
    {
        const char* name;
        std::function<NetMessage*()> make;
        std::function<void(std::vector<std::uint8_t>&)> spoil;
    };
    const Case cases[] = {
        {"a speed above 4", [] { return new GNChangeGameSpeedMessage(1, 4); },
         [](std::vector<std::uint8_t>& bytes) { bytes[kBody + 4] = 5; }},
        {"a file header of an unknown kind", [] { return new GNFileHeaderMessage(3, 2, "Crossing.tvs"); },
         [](std::vector<std::uint8_t>& bytes) { bytes[kBody + 4] = 3; }},
        {"a chunk of more than 64 KiB",
         [] { return new GNFileChunkMessage(3, std::vector<std::uint8_t>(8, 1)); },
         [](std::vector<std::uint8_t>& bytes) {
             PutInt32(bytes, kBody + 4, GNFileChunkMessage::kMaxChunkBytes + 1);
             bytes.resize(bytes.size() + GNFileChunkMessage::kMaxChunkBytes, 0);
         }},
        {"a chunk that claims more bytes than follow",
         [] { return new GNFileChunkMessage(3, std::vector<std::uint8_t>(8, 1)); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody + 4, 9); }},
        {"more tick checksums than a minute has",
         [] { return new GNMinuteChecksumsMessage(FPDateTime::FromMinutes(601), {1, 2}); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody + 4, GNMinuteChecksumsMessage::kMaxTicks + 1); }},
        {"a password of another class than the player",
         [] { return new GNNewPasswordMessage(12, ""); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody, 92); }},
        {"a password in clear", [] { return new GNNewPasswordMessage(12, "Arnhem44"); }, nullptr},
        {"a skill level above 4", [] { return new GNUpdatePlayerMessage(1, 1, 80, 0, 4); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody + 16, 5); }},
        {"a staff support above 1", [] { return new GNUpdatePlayerMessage(1, 1, 80, 1, 2); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody + 12, 2); }},
        {"a command below -1", [] { return new GNUpdatePlayerMessage(1, 1, -1, 1, 2); },
         [](std::vector<std::uint8_t>& bytes) { PutInt32(bytes, kBody + 8, -2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPtr<NetMessage> message(c.make());
        if (!c.spoil) {
            // Not even written: a writer never makes what a reader refuses.
            EXPECT_THROW(MessageBytes(*message), NetException);
            continue;
        }
        std::vector<std::uint8_t> bytes = MessageBytes(*message);
        EXPECT_TRUE(Decodes(bytes));
        c.spoil(bytes);
        EXPECT_FALSE(Decodes(bytes));
    }
}

TEST(GNLockstepMessagesTest, AMinuteReportAndItsChecksumsReadBackAsWritten)
{
    GNStartingNextMinuteMessage report(-5, 1200, 340, FPDateTime::FromMinutes(601));
    const CPtr<NetMessage> copy = CopyMessage(report, EveryMessage());
    const auto& read = static_cast<const GNStartingNextMinuteMessage&>(*copy);
    EXPECT_TRUE(read.HasSameCounts(report));
    EXPECT_EQ(read.GetTime().GetMinutes(), 601u);
    GNMinuteChecksumsMessage checksums(FPDateTime::FromMinutes(601), {7, -8, 9});
    const CPtr<NetMessage> copied = CopyMessage(checksums, EveryMessage());
    EXPECT_EQ(static_cast<const GNMinuteChecksumsMessage&>(*copied).GetChecksums(), (std::vector<std::int32_t>{7, -8, 9}));
    const std::string hash = GNPasswordHash::Make("x", 10);
    GNNewPasswordMessage password(12, hash);
    const CPtr<NetMessage> passwordCopy = CopyMessage(password, EveryMessage());
    EXPECT_EQ(static_cast<const GNNewPasswordMessage&>(*passwordCopy).GetPasswordHash(), hash);
    EXPECT_EQ(static_cast<const GNNewPasswordMessage&>(*passwordCopy).GetPlayerId(), 12);
}
} // namespace
