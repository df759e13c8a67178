#pragma once

#include "net/NetException.h"

#include <cstdint>
#include <string>

// A class ID that cannot be turned into a message; the subclasses give the text.
class NetBadMessageIDException : public NetException
{
public:
    const char* what() const noexcept override;
    std::int32_t GetMessageID() const noexcept { return m_id; }

protected:
    // The text is the prefix followed by the ID in decimal.
    NetBadMessageIDException(const char* prefix, std::int32_t id);

private:
    std::int32_t m_id;
    std::string m_text;
};
