/*
 * Tests a candidate file in two steps, the cheap name comparison apart from the digest, which
 * needs the whole file read.
 */
#include "net/GNScenarioSearch.h"

#include <algorithm>
#include <cctype>

bool GNScenarioSearch::Matches(const char* fileName)
{
    if (fileName == nullptr)
        return false;
    const std::string name(fileName);
    // Equal sizes are required first, since std::equal takes the second range to be as long as the
    // first.
    return name.size() == m_name.size() &&
           std::equal(name.begin(), name.end(), m_name.begin(), [](char left, char right) {
               // The casts matter: std::tolower is undefined for negative char values other than
               // EOF.
               return std::tolower(static_cast<unsigned char>(left)) == std::tolower(static_cast<unsigned char>(right));
           });
}

bool GNScenarioSearch::Check(const std::filesystem::path& path) const
{
    CRC17 checksum;
    std::int64_t size = 0;
    std::string error;
    if (!checksum.ComputeFromFile(path, size, error))
        return false;
    return size == m_size && checksum == m_checksum;
}
