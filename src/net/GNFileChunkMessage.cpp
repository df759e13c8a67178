/*
 * Carries one run of file bytes behind the transfer ID, with one Serialize for both reading and
 * writing.
 */
#include "net/GNFileChunkMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNFileChunkMessage> kGNFileChunkMessageClass;
} // namespace

const NetClass& GNFileChunkMessage::GetClass() const
{
    return kGNFileChunkMessageClass;
}

void GNFileChunkMessage::Serialize(CPodArchive& archive)
{
    GNFileTransferMessage::Serialize(archive);
    std::int32_t count = static_cast<std::int32_t>(m_bytes.size());
    NetFieldLimits::SerializeCount(archive, count, kMaxChunkBytes);
    if (archive.IsLoading()) {
        // The count came from the peer, so it is held against the archive before the vector is
        // sized by it.
        NetFieldLimits::RequireBytes(archive, count);
        m_bytes.assign(static_cast<std::size_t>(count), 0);
    }
    for (std::uint8_t& byte : m_bytes)
        archive.SerializeByte(byte);
}
