#pragma once

#include "pod/CPodException.h"

// Raised for stored data that cannot be valid (a string longer than 65536 bytes).
// It ends the load or save in progress.
class CPodBadDataException : public CPodException
{
public:
    const char* what() const noexcept override;
};
