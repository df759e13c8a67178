/*
 * Supplies the default that an event refers to no object, so purges leave it queued.
 */
#include "net/NetEvent.h"

NetEvent::~NetEvent() = default;

bool NetEvent::RefersTo(const void*) const
{
    return false;
}
