/*
 * Passes the fixed wording and the unknown ID to the base exception.
 */
#include "net/NetUnregisteredMessageException.h"

NetUnregisteredMessageException::NetUnregisteredMessageException(std::int32_t id)
    : NetBadMessageIDException("An unknown network message was received:   Message ID ", id)
{
}
