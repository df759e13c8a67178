#pragma once

#include "net/NetBadMessageIDException.h"

// A registered message class that the reading side never receives (a joiner's
// message arriving at a joiner, a set-up message inside a recording): refused
// before any object is made.
class NetUnexpectedMessageException : public NetBadMessageIDException
{
public:
    explicit NetUnexpectedMessageException(std::int32_t id);
};
