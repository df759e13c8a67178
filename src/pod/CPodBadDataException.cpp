/*
 * Supplies the fixed text for corrupt data; being a literal, it outlives the exception.
 */
#include "pod/CPodBadDataException.h"

const char* CPodBadDataException::what() const noexcept
{
    return "Database is corrupt";
}
