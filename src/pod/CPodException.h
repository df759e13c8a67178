#pragma once

#include <exception>

// Base of the exceptions of the persistence layer.
class CPodException : public std::exception
{
public:
    const char* what() const noexcept override;
};
