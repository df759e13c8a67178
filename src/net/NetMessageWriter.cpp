#include "net/NetMessageWriter.h"

#include "net/NetConnection.h"
#include "net/NetConnectionTimeToDieEvent.h"
#include "net/NetEventQueue.h"
#include "net/NetException.h"
#include "net/NetMessage.h"
#include "net/NetWriteArchive.h"
#include "pod/CPodBadDataException.h"

#include <vector>

namespace
{
// Collects one message's bytes, so the stream gets each message in one write
// (the bytes are those of a write per field; one write keeps small messages
// from waiting on each other in the network stack).
class NetMessageWriterArchive final : public NetWriteArchive
{
public:
    NetMessageWriterArchive(NetConnection& connection, std::int32_t dataVersion, std::vector<std::uint8_t>& bytes)
        : NetWriteArchive(&connection, dataVersion), m_bytes(bytes)
    {
    }

    void Transfer(void* bytes, std::int32_t count) override
    {
        if (count < 0) {
            SetFailed();
            return;
        }
        const auto* from = static_cast<const std::uint8_t*>(bytes);
        m_bytes.insert(m_bytes.end(), from, from + count);
    }

private:
    std::vector<std::uint8_t>& m_bytes;
};
} // namespace

NetMessageWriter::NetMessageWriter(NetConnection& connection, std::int32_t dataVersion)
    : m_connection(connection), m_dataVersion(dataVersion)
{
}

NetMessageWriter::~NetMessageWriter()
{
    Terminate();
}

void NetMessageWriter::Enqueue(NetMessage* message)
{
    m_queue.Push(message);
    Wake();
}

void NetMessageWriter::EnqueueClose()
{
    m_queue.Push(nullptr);
    Wake();
}

void NetMessageWriter::Run()
{
    std::vector<std::uint8_t> bytes;
    for (;;) {
        CPtr<NetMessage> message;
        if (!m_queue.Pop(message)) {
            Sleep(kThreadNoTimeLimit);
            continue;
        }
        if (!message) {
            // The interface thread closes the connection, which stops this thread.
            PostNetEvent(std::make_unique<NetConnectionTimeToDieEvent>(m_connection));
            continue;
        }
        bytes.clear();
        try {
            NetMessageWriterArchive archive(m_connection, m_dataVersion, bytes);
            archive.SerializeMessage(message);
        } catch (const NetException&) {
            // A message of ours that cannot be written (a field beyond its
            // limit) is dropped before any of it reaches the stream.
            continue;
        } catch (const CPodBadDataException&) {
            continue;
        }
        message = nullptr;
        try {
            m_connection.WriteBytes(bytes.data(), static_cast<std::int32_t>(bytes.size()));
        } catch (const NetException&) {
            // A failed write ends the writer; the transport reports the
            // broken stream when the socket closes.
            return;
        }
    }
}
