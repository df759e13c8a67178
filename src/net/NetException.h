#pragma once

#include <exception>

// Base of the failures of the message layer. Thrown as objects, caught by
// reference.
class NetException : public std::exception
{
public:
    const char* what() const noexcept override;
};
