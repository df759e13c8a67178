#pragma once

#include <stdexcept>

// Ends an operation without a message: the player cancelled, or the message
// has been shown already.
class FPSilentException : public std::runtime_error
{
public:
    FPSilentException();
};
