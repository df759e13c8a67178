// Decodes arbitrary bytes the way the game reads messages from a peer or a
// recording. The first byte picks the reading side: 0 action copies and
// recordings, 1 the host during set-up, 2 the host of a running game, 3 the
// joiner, 4 the settings at the head of a recording followed by its actions,
// 5 the scenario details of the set-up. Every message that decodes must write
// itself back in a form that decodes again to the same bytes.

#include "foundation/ByteBuffer.h"
#include "net/GNGameContext.h"
#include "net/GNGameSettings.h"
#include "net/GNMemoryInputNetReadArchive.h"
#include "net/GNMemoryOutputNetWriteArchive.h"
#include "net/GNMessageCopy.h"
#include "net/GNMessageRoles.h"
#include "net/GNPlanPayload.h"
#include "net/GNScenarioDetails.h"
#include "net/NetException.h"
#include "net/NetFieldLimits.h"
#include "net/NetMessage.h"
#include "pod/CPodBadDataException.h"
#include "pod/CPodClassImp.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodFactoryImp.h"
#include "pod/CPodObjectStore.h"
#include "pod/CPodPersistent.h"
#include "pod/CPtr.h"
#include "scenario/ScenClassIds.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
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

void FuzzNetRun(const std::uint8_t* data, std::size_t size)
{
    static FuzzNetContext context;
    GNGameContext::SetCurrent(&context);
    if (size == 0)
        return;
    const std::uint8_t reader = data[0] % 6;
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
    default:
        break;
    }
    for (int count = 0; count < 64 && buffer.GetRemaining() > 0; ++count) {
        CPtr<NetMessage> message = ReadMessageFromBuffer(buffer, *receivable);
        FuzzNetCheckStable(*message, *receivable);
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
