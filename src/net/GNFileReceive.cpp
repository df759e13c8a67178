/*
 * Writes one incoming file to a temporary name and gives it its real name only after a successful
 * end. Begin must succeed first, since it sets the paths and opens the stream that OnMessage
 * writes to. Handle then filters messages by connection and transfer ID, and OnMessage appends and
 * acknowledges chunks until an end header or a disconnect. Trouble after Begin goes through Fail,
 * which records the reason, deletes the temporary file and removes the hook.
 */
#include "net/GNFileReceive.h"

#include "app/GameLog.h"
#include "net/GNFileAckMessage.h"
#include "net/GNFileChunkMessage.h"
#include "net/GNFileHeaderMessage.h"
#include "net/GNFileSpec.h"
#include "net/NetConnection.h"
#include "net/NetDisconnectMessage.h"

#include <fcntl.h>
#include <unistd.h>

#include <system_error>

namespace fs = std::filesystem;

GNFileReceive::GNFileReceive(NetConnection* connection, std::int32_t transferId, fs::path folder,
                             std::int64_t maxBytes)
    : m_connection(connection), m_transferId(transferId), m_folder(std::move(folder)), m_maxBytes(maxBytes)
{
}

GNFileReceive::~GNFileReceive()
{
    // A receive destroyed before it succeeded takes its temporary file with it.
    if (!m_complete)
        Discard();
}

bool GNFileReceive::Begin(const std::string& fileName, std::string& reason)
{
    // The peer's name is only a name: no folder, no drive, the game's kinds.
    if (!GNFileSpec::IsAcceptableName(fileName)) {
        reason = "the file name is not a scenario or saved-game name";
        return false;
    }
    std::error_code error;
    fs::create_directories(m_folder, error);
    if (error) {
        reason = m_folder.string() + ": " + error.message();
        return false;
    }
    m_target = m_folder / fileName;
    // symlink_status looks at the link itself, so a link that points nowhere also counts as
    // existing.
    if (fs::exists(fs::symlink_status(m_target, error))) {
        reason = m_target.string() + " exists already";
        return false;
    }
    // For "a.tvs", process 1200 and transfer ID -1 this gives ".a.tvs.part-1200-4294967295"; the
    // unsigned cast keeps a minus sign out of the name.
    m_partial = m_folder / ("." + fileName + ".part-" + std::to_string(::getpid()) + "-" +
                            std::to_string(static_cast<std::uint32_t>(m_transferId)));
    // Made anew, never through a file or link already there.
    const int fd = ::open(m_partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        reason = m_partial.string() + ": " + std::system_category().message(errno);
        // Cleared so that a later Discard cannot delete a file this object did not create.
        m_partial.clear();
        return false;
    }
    ::close(fd);
    m_out.open(m_partial, std::ios::binary | std::ios::trunc);
    if (!m_out) {
        reason = m_partial.string() + " cannot be written";
        Discard();
        return false;
    }
    return true;
}

bool GNFileReceive::Handle(NetMessage* message)
{
    if (message == nullptr || message->GetConnection() != m_connection)
        return false;
    // Messages that carry no transfer ID, such as a disconnect, pass this test and go on to the
    // hook.
    if (const auto* transfer = dynamic_cast<const GNFileTransferMessage*>(message);
        transfer != nullptr && transfer->GetTransferId() != m_transferId)
        return false;
    return NetMessageHook::Handle(message);
}

bool GNFileReceive::OnMessage(NetMessage* message)
{
    switch (GetClassID(*message)) {
    case GNFileChunkMessage::kClassID: {
        const auto& chunk = *static_cast<GNFileChunkMessage*>(message);
        if (IsRemoved())
            return true;
        const std::vector<std::uint8_t>& bytes = chunk.GetBytes();
        // Tested before writing, so the limit itself is allowed: with 67,100,000 bytes received
        // and the default limit of 67,108,864, a chunk of 8,864 bytes fits and one of 8,865 fails.
        if (m_received + static_cast<std::int64_t>(bytes.size()) > m_maxBytes) {
            Fail("the file is larger than " + std::to_string(m_maxBytes) + " bytes");
            return true;
        }
        m_out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!m_out) {
            Fail(m_partial.string() + " cannot be written");
            return true;
        }
        m_received += static_cast<std::int64_t>(bytes.size());
        m_connection->Send(new GNFileAckMessage(m_transferId));
        return true;
    }
    case GNFileHeaderMessage::kClassID: {
        const auto& header = *static_cast<GNFileHeaderMessage*>(message);
        if (header.GetKind() == GNFileHeaderMessage::kBegin || IsRemoved())
            return true;
        // Closing flushes what the stream still buffers, so a write error that shows up only now
        // is seen by the fail() test below.
        m_out.close();
        if (header.GetKind() == GNFileHeaderMessage::kEndWithSuccess && !m_out.fail()) {
            std::error_code error;
            // Still never over a file that came meanwhile.
            if (!fs::exists(fs::symlink_status(m_target, error)) &&
                ::link(m_partial.c_str(), m_target.c_str()) == 0) {
                // The link gave the same data its final name, and link() refuses a target that
                // exists, so only the temporary name is left to drop.
                fs::remove(m_partial, error);
                m_partial.clear();
                m_complete = true;
                Remove();
                // Sent last, so that an observer finds IsComplete() true and the file in place.
                Notify(kReceivedNotification, this);
                return true;
            }
            Fail(m_target.string() + " cannot be put in place");
            return true;
        }
        Fail("the host ended the transfer without the whole file");
        return true;
    }
    case NetDisconnectMessage::kClassID:
        Fail("the connection ended");
        // The others must hear of the disconnect too.
        return false;
    default:
        return false;
    }
}

// Keeps the first reason for GetFailure(), though each one is logged. It sends no
// kReceivedNotification.
void GNFileReceive::Fail(const std::string& reason)
{
    if (m_failure.empty())
        m_failure = reason;
    GetGameLog().WriteLine("[NET] A file transfer was given up: " + reason);
    Discard();
    Remove();
}

// May be called repeatedly: the stream is closed only if open, and clearing m_partial turns a
// second call into a no-op.
void GNFileReceive::Discard()
{
    if (m_out.is_open())
        m_out.close();
    if (!m_partial.empty()) {
        std::error_code error;
        fs::remove(m_partial, error);
        m_partial.clear();
    }
}
