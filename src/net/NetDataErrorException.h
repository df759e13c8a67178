#pragma once

#include "net/NetException.h"

// Bytes that cannot be a message: a wrong marker, a field out of its range, a
// message longer than a reader accepts, or bytes that end inside a message.
class NetDataErrorException : public NetException
{
public:
    const char* what() const noexcept override;
};
