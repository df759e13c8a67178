/*
 * Supplies the fallback text for network exceptions with none of their own.
 */
#include "net/NetException.h"

const char* NetException::what() const noexcept
{
    return "Unknown Network error";
}
