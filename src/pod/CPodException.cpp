/*
 * Supplies the fallback message for persistence errors that give none themselves.
 */
#include "pod/CPodException.h"

const char* CPodException::what() const noexcept
{
    return "Unknown Pod error";
}
