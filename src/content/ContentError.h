#pragma once

#include <stdexcept>
#include <string>

// A readable content file that cannot be built: the message names the file
// and the field.
class ContentError : public std::runtime_error
{
public:
    explicit ContentError(const std::string& message);
};
