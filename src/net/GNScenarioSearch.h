#pragma once

#include "foundation/CRC17.h"
#include "foundation/FPFileSpecCriteria.h"

#include <cstdint>
#include <filesystem>
#include <string>

// The test the joiner's search applies to each file it meets: the expected
// name (letter case aside), length and digest.
class GNScenarioSearch final : public FPFileSpecCriteria
{
public:
    GNScenarioSearch(std::string name, const CRC17& checksum, std::int64_t size)
        : m_name(std::move(name)), m_checksum(checksum), m_size(size)
    {
    }

    // The name alone; the file is not opened.
    bool Matches(const char* fileName) override;
    // Same length and digest; a file that cannot be read does not match.
    bool Check(const std::filesystem::path& path) const;

private:
    std::string m_name;
    const CRC17& m_checksum;
    std::int64_t m_size;
};
