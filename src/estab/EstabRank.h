#pragma once

#include "pod/CPodStorable.h"

#include <cstdint>
#include <string>

// One rank of a service: its name and a second text kept with it.
class EstabRank final : public CPodStorable
{
public:
    // Two empty strings take two int32 lengths.
    static constexpr std::int64_t kMinStoredSize = 8;

    EstabRank() = default;
    EstabRank(std::string name, std::string secondText);
    EstabRank(const EstabRank&) = default;
    EstabRank& operator=(const EstabRank&) = default;
    ~EstabRank() = default;

    // The two strings, each an int32 length and the bytes.
    void Serialize(CPodArchive& archive) override;

    const std::string& GetName() const noexcept { return m_name; }
    const std::string& GetSecondText() const noexcept { return m_secondText; }

    friend bool operator==(const EstabRank& a, const EstabRank& b)
    {
        return a.m_name == b.m_name && a.m_secondText == b.m_secondText;
    }

private:
    std::string m_name;
    std::string m_secondText;
};
