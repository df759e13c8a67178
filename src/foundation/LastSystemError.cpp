/*
 * Fetches the system's message once, at construction, and keeps it.
 */
#include "foundation/LastSystemError.h"

#include <system_error>

LastSystemError::LastSystemError(int code) : m_code(code), m_text(std::system_category().message(code))
{
}

LastSystemError::~LastSystemError() = default;
