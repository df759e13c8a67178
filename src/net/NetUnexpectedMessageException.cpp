/*
 * Passes the fixed wording and the refused ID to the base exception.
 */
#include "net/NetUnexpectedMessageException.h"

NetUnexpectedMessageException::NetUnexpectedMessageException(std::int32_t id)
    : NetBadMessageIDException("An unexpected network message was received:   Message ID ", id)
{
}
