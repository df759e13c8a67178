/*
 * Carries the client's opening data, with one Serialize for both reading and writing, so the order
 * of its calls is the wire layout. The name check stands apart as a static function.
 */
#include "net/GNClientHelloMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNClientHelloMessage> kGNClientHelloMessageClass;
} // namespace

const NetClass& GNClientHelloMessage::GetClass() const
{
    return kGNClientHelloMessageClass;
}

void GNClientHelloMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_magic);
    archive.SerializeInt32(m_version);
    archive.SerializeInt32(m_oldestVersion);
    NetFieldLimits::SerializeString(archive, m_playerName, NetFieldLimits::kMaxNameLength);
}

bool GNClientHelloMessage::IsValidPlayerName(const std::string& name)
{
    if (name.empty() || name.size() > static_cast<std::size_t>(NetFieldLimits::kMaxNameLength))
        return false;
    bool anyShown = false;
    for (const char character : name) {
        // Taken as unsigned, bytes from 0x80 up become 128 to 255 and fail the upper bound.
        const unsigned char code = static_cast<unsigned char>(character);
        if (code < 0x20 || code > 0x7E)
            return false;
        if (code != ' ')
            anyShown = true;
    }
    // "A b" passes; three spaces do not.
    return anyShown;
}
