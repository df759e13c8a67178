/*
 * Passes the finished message to std::runtime_error, whose what() returns it.
 */
#include "content/ContentError.h"

ContentError::ContentError(const std::string& message) : std::runtime_error(message)
{
}
