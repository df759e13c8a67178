/*
 * Carries one minute's tick checksums through an archive, as a time, a count and the sums, with
 * the same code for writing and reading.
 */
#include "net/GNMinuteChecksumsMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNMinuteChecksumsMessage> kGNMinuteChecksumsMessageClass;
} // namespace

const NetClass& GNMinuteChecksumsMessage::GetClass() const
{
    return kGNMinuteChecksumsMessageClass;
}

void GNMinuteChecksumsMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeStorable(m_time);
    std::int32_t count = static_cast<std::int32_t>(m_checksums.size());
    NetFieldLimits::SerializeCount(archive, count, kMaxTicks);
    if (archive.IsLoading()) {
        // Comes before the vector is sized, so a count needs its bytes behind it: 4096 sums take
        // 16384.
        NetFieldLimits::RequireBytes(archive, static_cast<std::int64_t>(count) * 4);
        m_checksums.assign(static_cast<std::size_t>(count), 0);
    }
    // When reading, this overwrites the zeros assigned above.
    for (std::int32_t& checksum : m_checksums)
        archive.SerializeInt32(checksum);
}
