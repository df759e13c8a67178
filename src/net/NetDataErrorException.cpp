/*
 * Supplies a fixed text for malformed network data, without allocating.
 */
#include "net/NetDataErrorException.h"

const char* NetDataErrorException::what() const noexcept
{
    return "Invalid network data";
}
