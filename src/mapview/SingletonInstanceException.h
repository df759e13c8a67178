#pragma once

#include <stdexcept>

// Thrown when a class that must exist once is constructed a second time.
class SingletonInstanceException : public std::logic_error
{
public:
    SingletonInstanceException() : std::logic_error("a second instance of a single object was made") {}
};
