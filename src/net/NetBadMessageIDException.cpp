/*
 * Builds the text once at construction, so the pointer from what() stays valid while the exception
 * lives.
 */
#include "net/NetBadMessageIDException.h"

NetBadMessageIDException::NetBadMessageIDException(const char* prefix, std::int32_t id)
    : m_id(id), m_text(std::string(prefix) + std::to_string(id))
{
}

const char* NetBadMessageIDException::what() const noexcept
{
    return m_text.c_str();
}
