/*
 * Supplies the wording for an abstract class's ID; the base appends the number.
 */
#include "net/NetAbstractMessageException.h"

NetAbstractMessageException::NetAbstractMessageException(std::int32_t id)
    : NetBadMessageIDException("An network message was received which cannot be created:   Message ID ", id)
{
}
