/*
 * Stores and loads a machine's checksum terms for one tick, checking ranges and sizes as it goes.
 * The order of the calls is the wire layout.
 */
#include "net/GNDesyncTermsMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNDesyncTermsMessage> kGNDesyncTermsMessageClass;
// Kind, object ID, term.
constexpr std::int64_t kGNDesyncTermBytes = 1 + 4 + 4;
} // namespace

const NetClass& GNDesyncTermsMessage::GetClass() const
{
    return kGNDesyncTermsMessageClass;
}

void GNDesyncTermsMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeStorable(m_time);
    archive.SerializeInt32(m_tick);
    NetFieldLimits::CheckRange(m_tick, 1, kMaxTick);
    std::int32_t count = static_cast<std::int32_t>(m_terms.size());
    NetFieldLimits::SerializeCount(archive, count, kMaxTerms);
    if (archive.IsLoading()) {
        // The bytes are required before the list is sized, so a large count in a short message
        // does not cause a large allocation. At 9 bytes a term, 65536 terms need 589824 bytes.
        NetFieldLimits::RequireBytes(archive, static_cast<std::int64_t>(count) * kGNDesyncTermBytes);
        m_terms.assign(static_cast<std::size_t>(count), GameStateTermHistory::Term{});
    }
    for (GameStateTermHistory::Term& term : m_terms) {
        std::int32_t kind = term.kind;
        // When writing, this check comes before the kind is narrowed to a byte; when loading, the
        // one after the read judges the received value.
        NetFieldLimits::CheckRange(kind, 0, GameStateTermHistory::kLastKind);
        archive.SerializeIntAsByte(kind);
        NetFieldLimits::CheckRange(kind, 0, GameStateTermHistory::kLastKind);
        term.kind = static_cast<std::uint8_t>(kind);
        archive.SerializeInt32(term.objectID);
        archive.SerializeInt32(term.term);
    }
}
