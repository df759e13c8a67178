// Decodes arbitrary bytes the way the game reads messages from a peer or a
// recording. The first byte picks the reading side: 0 action copies and
// recordings, 1 the host during set-up, 2 the host of a running game, 3 the
// joiner, 4 the settings at the head of a recording followed by its actions,
// 5 the scenario details of the set-up. Every message that decodes must write
// itself back in a form that decodes again to the same bytes.
//
// 9 reads every message class of the game, those no side receives (the file
// requests, acknowledgements and cancels) among them.
//
// 6, 7 and 8 play the bytes as a stream through a connection's reader thread,
// as the host during set-up, the host of a running game and the joiner: the
// second byte decides where the stream is cut into the pieces the transport
// hands over. Whatever the cuts, the messages the stream gives are those the
// same bytes give whole, in the same order, and a stream that fails does so at
// the message where the whole bytes fail.

#include "foundation/ByteBuffer.h"
#include "net/GNGameContext.h"
#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNPlanPayload.h"
#include "net/GNScenarioDetails.h"
#include "net/GNSendOrdersAction.h"
#include "net/NetException.h"
#include "net/NetFieldLimits.h"
#include "net/NetClient.h"
#include "net/NetClientConnection.h"
#include "net/NetConnection.h"
#include "net/NetDisconnectMessage.h"
#include "net/NetEventQueue.h"
#include "net/NetEventTargetWindow.h"
#include "net/NetMessage.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class FuzzNetPlayer : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenHumanPlayer; }
    static constexpr const char* GetStaticClassName() { return "FuzzNetPlayer"; }
    const CPodClass& GetClass() const override
    {
        static CPodClassRegistry registry;
        static const CPodClassImp<FuzzNetPlayer, CPodFactoryImp<FuzzNetPlayer>> descriptor(
            CPodPersistent::GetStaticClassID(), registry);
        return descriptor;
    }
};

// A plan of task numbers: int32 count (at most 100), then the numbers.
class FuzzNetPlan : public GNPlanPayload
{
public:
    void Serialize(CPodArchive& archive) override
    {
        std::int32_t count = static_cast<std::int32_t>(numbers.size());
        NetFieldLimits::SerializeCount(archive, count, 100);
        if (archive.IsLoading())
            numbers.assign(static_cast<std::size_t>(count), 0);
        for (std::int32_t& number : numbers)
            archive.SerializeInt32(number);
    }
    std::vector<std::int32_t> numbers;
};

// One human player, object ID 3; nothing else.
class FuzzNetStore : public CPodObjectStore
{
public:
    FuzzNetStore() : player(new FuzzNetPlayer()) { player->SetObjectID(3); }
    CPodDatabase* AsDatabase() noexcept override { return nullptr; }
    std::int32_t GetDataVersion() const override { return 188; }
    CPodPersistent* GetObject(std::int32_t classID, std::int32_t objectID) override
    {
        return classID == ScenClassId::kScenHumanPlayer && objectID == 3 ? player.Get() : nullptr;
    }
    CPodPersistent* FindOrCreateObject(std::int32_t, std::int32_t, bool& isNew) override
    {
        isNew = false;
        return nullptr;
    }
    void DropObject(std::int32_t, std::int32_t) override {}
    bool ReadObjectData(std::int32_t, std::int32_t, std::vector<std::uint8_t>&) override { return false; }
    bool WriteObjectData(std::int32_t, std::int32_t, const std::uint8_t*, std::int32_t) override { return false; }

    CPtr<FuzzNetPlayer> player;
};

class FuzzNetContext : public GNGameContext
{
public:
    CPodObjectStore* GetScenarioDatabase() override { return &store; }
    CPodPersistent* GetLocalPlayer() override { return store.player.Get(); }
    std::unique_ptr<GNPlanPayload> CreatePlan() override { return std::make_unique<FuzzNetPlan>(); }
    void SetStaffSupport(CPodPersistent&, std::int32_t) override {}
    void ApplyOrders(CPodPersistent&, GNPlanPayload&) override {}
    void RequestStrike(CPodPersistent&, const FPPoint<std::int32_t>&) override {}
    void OfferSurrender(CPodPersistent&) override {}
    void AcceptSurrender(CPodPersistent&) override {}
    bool ReportOrdersAdjusted(CPodPersistent&, std::int32_t, std::uint8_t) override { return true; }
    bool ReportTargetOutOfRange(CPodPersistent&, std::int32_t) override { return true; }
    bool ReportObjective(CPodPersistent&, std::int32_t, std::int32_t, std::uint8_t) override { return true; }
    void Beep() override {}

    FuzzNetStore store;
};

std::vector<std::uint8_t> FuzzNetBytes(const ByteBuffer& buffer)
{
    return std::vector<std::uint8_t>(buffer.GetData(), buffer.GetData() + buffer.GetLength());
}

// A decoded message, written again, must decode to a message that writes the same bytes.
void FuzzNetCheckStable(NetMessage& message, const NetReceivableClasses& receivable)
{
    ByteBuffer first;
    WriteMessageToBuffer(first, message);
    CPtr<NetMessage> again = ReadMessageFromBuffer(first, receivable);
    if (first.GetRemaining() != 0)
        std::abort();
    ByteBuffer second;
    WriteMessageToBuffer(second, *again);
    if (FuzzNetBytes(first) != FuzzNetBytes(second))
        std::abort();
}

template <class Record>
void FuzzNetReadRecord(ByteBuffer& buffer)
{
    GNMemoryInputNetReadArchive archive(buffer, GNMessageRoles::Actions());
    Record record;
    archive.SerializeStorable(record);
    if (archive.HasFailed())
        return;
    ByteBuffer written;
    GNMemoryOutputNetWriteArchive writer(written);
    writer.SerializeStorable(record);
}

// The fuzzer's thread plays the interface thread: the network's events wake
// nothing and are dispatched by the fuzzer.
class FuzzNetWindow final : public NetEventTargetWindow
{
public:
    void PostNetEventMessage(std::uint32_t) override {}
};

// A connection without a transport: it only receives.
class FuzzNetStreamConnection final : public NetClientConnection
{
public:
    ~FuzzNetStreamConnection() override { StopThreads(); }
    void CloseNow() override { Disconnect(); }
    void WriteBytes(const std::uint8_t*, std::int32_t) override {}
};

class FuzzNetStreamClient final : public NetClient
{
public:
    bool OnMessage(NetMessage* message) override
    {
        if (GetClassID(*message) == NetDisconnectMessage::kClassID)
            return NetClient::OnMessage(message);
        messages.emplace_back(message);
        return true;
    }
    void OnConnectionError(std::int32_t code) override
    {
        ++errors;
        NetClient::OnConnectionError(code);
    }

    std::vector<CPtr<NetMessage>> messages;
    int errors = 0;
};

void FuzzNetStream(const std::uint8_t* data, std::size_t size, const NetReceivableClasses& receivable)
{
    static FuzzNetWindow window;
    static const bool targeted = [] {
        SetNetEventTarget(&window, kNetEventMainWindowMessage);
        return true;
    }();
    (void)targeted;
    if (size == 0)
        return;
    std::uint32_t cuts = data[0] * 2654435761u + 1;
    ++data;
    --size;

    // The messages the bytes give whole, and whether they then fail.
    std::vector<std::vector<std::uint8_t>> whole;
    bool wholeFails = false;
    {
        ByteBuffer buffer;
        buffer.Append(data, size);
        while (buffer.GetRemaining() > 0) {
            try {
                CPtr<NetMessage> message = ReadMessageFromBuffer(buffer, receivable);
                ByteBuffer written;
                WriteMessageToBuffer(written, *message);
                whole.push_back(FuzzNetBytes(written));
            } catch (...) {
                wholeFails = true;
                break;
            }
        }
    }

    FuzzNetStreamClient client;
    client.SetReceivableClasses(receivable);
    auto* connection = new FuzzNetStreamConnection();
    client.SetConnection(connection);
    for (std::size_t at = 0; at < size;) {
        cuts = cuts * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(size - at, 1 + (cuts >> 16) % 48);
        connection->BytesReceived(data + at, static_cast<std::int32_t>(piece));
        at += piece;
    }
    // Until the reader has failed, or has taken every byte and stopped giving messages.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    std::size_t seen = 0;
    int quiet = 0;
    while (client.errors == 0 && std::chrono::steady_clock::now() < deadline) {
        DispatchNetEvents();
        if (client.errors != 0)
            break;
        const bool drained = connection->GetQueuedReceiveBytes() == 0;
        quiet = drained && client.messages.size() == seen ? quiet + 1 : 0;
        seen = client.messages.size();
        if (quiet >= 3)
            break;
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    client.Shutdown();
    while (NetConnection::CountLiveConnections() > 0)
        DispatchNetEvents();

    if (client.messages.size() > whole.size())
        std::abort();
    for (std::size_t index = 0; index < client.messages.size(); ++index) {
        ByteBuffer written;
        WriteMessageToBuffer(written, *client.messages[index]);
        if (FuzzNetBytes(written) != whole[index])
            std::abort();
    }
    if (client.errors != 0 && (!wholeFails || client.messages.size() != whole.size()))
        std::abort();
}

void FuzzNetRun(const std::uint8_t* data, std::size_t size)
{
    static FuzzNetContext context;
    GNGameContext::SetCurrent(&context);
    if (size == 0)
        return;
    const std::uint8_t reader = data[0] % 10;
    switch (reader) {
    case 6:
        FuzzNetStream(data + 1, size - 1, GNMessageRoles::Server(false));
        return;
    case 7:
        FuzzNetStream(data + 1, size - 1, GNMessageRoles::Server(true));
        return;
    case 8:
        FuzzNetStream(data + 1, size - 1, GNMessageRoles::Client());
        return;
    default:
        break;
    }
    ByteBuffer buffer;
    buffer.Append(data + 1, size - 1);

    const NetReceivableClasses* receivable = &GNMessageRoles::Actions();
    switch (reader) {
    case 1:
        receivable = &GNMessageRoles::Server(false);
        break;
    case 2:
        receivable = &GNMessageRoles::Server(true);
        break;
    case 3:
        receivable = &GNMessageRoles::Client();
        break;
    case 4:
        FuzzNetReadRecord<GNGameSettings>(buffer);
        break;
    case 5:
        FuzzNetReadRecord<GNScenarioDetails>(buffer);
        return;
    case 9: {
        static const NetReceivableClasses every = NetReceivableClasses().AddRange(1, 200);
        receivable = &every;
        break;
    }
    default:
        break;
    }
    for (int count = 0; count < 64 && buffer.GetRemaining() > 0; ++count) {
        CPtr<NetMessage> message = ReadMessageFromBuffer(buffer, *receivable);
        FuzzNetCheckStable(*message, *receivable);
        // Orders carry their plan as bytes, read only where the game applies them.
        if (auto* orders = dynamic_cast<GNSendOrdersAction*>(message.Get()))
            (void)orders->ReadPlan();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        FuzzNetRun(data, size);
    } catch (const NetException&) {
        // A refused message: the clean error every bad input must give.
    } catch (const CPodBadDataException&) {
        // A string above 65536 bytes.
    }
    return 0;
}
