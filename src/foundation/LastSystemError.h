#pragma once

#include <string>

// The system's message text for an error code (an errno value), as the
// network layer shows it when a socket call fails.
class LastSystemError
{
public:
    explicit LastSystemError(int code);
    virtual ~LastSystemError();

    int GetCode() const noexcept { return m_code; }
    const std::string& GetText() const noexcept { return m_text; }

private:
    int m_code;
    std::string m_text;
};
