#pragma once

#include "net/NetBadMessageIDException.h"

// The ID names an abstract message class, which has no instances to read.
class NetAbstractMessageException : public NetBadMessageIDException
{
public:
    explicit NetAbstractMessageException(std::int32_t id);
};
