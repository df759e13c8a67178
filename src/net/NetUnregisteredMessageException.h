#pragma once

#include "net/NetBadMessageIDException.h"

// No message class has the ID (every negative ID included).
class NetUnregisteredMessageException : public NetBadMessageIDException
{
public:
    explicit NetUnregisteredMessageException(std::int32_t id);
};
