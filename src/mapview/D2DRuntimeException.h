#pragma once

#include <stdexcept>
#include <string>

namespace D2D {

// A failure of the anti-aliased drawing service: drawing code catches it
// around its shapes and logs the operation's name with its text.
class D2DRuntimeException : public std::runtime_error
{
public:
    explicit D2DRuntimeException(const std::string& message) : std::runtime_error(message) {}
};

} // namespace D2D
