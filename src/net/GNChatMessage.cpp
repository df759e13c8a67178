/*
 * Serializes a chat line as sender, recipient and text after the base part; the order is the
 * layout, and the text's length limit is passed along.
 */
#include "net/GNChatMessage.h"

#include "net/NetClassImp.h"
#include "net/NetFieldLimits.h"
#include "pod/CPodArchive.h"

namespace
{
const NetClassImp<GNChatMessage> kGNChatMessageClass;
} // namespace

const NetClass& GNChatMessage::GetClass() const
{
    return kGNChatMessageClass;
}

void GNChatMessage::Serialize(CPodArchive& archive)
{
    GNMessage::Serialize(archive);
    archive.SerializeInt32(m_sender);
    archive.SerializeInt32(m_recipient);
    NetFieldLimits::SerializeString(archive, m_text, kMaxTextLength);
}
