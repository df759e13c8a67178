#pragma once

#include "foundation/FPDateTime.h"
#include "foundation/FPDuration.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CPodDatabase;

// The small record a scenario database carries as meta-data record 1: the
// program versions the file needs and was saved with, and what the scenario
// list shows, so that a file can be listed and its versions tested without
// loading its objects.
class ScenScenarioHeader
{
public:
    using Version = std::array<std::int32_t, 3>;

    static constexpr std::int32_t kMetaDataKey = 1;
    // The header layout this program writes.
    static constexpr std::int32_t kHeaderVersion = 6;
    // Longest string a header may hold.
    static constexpr std::uint32_t kMaxStringLength = 0xFFFFF;
    static constexpr Version kProgramVersion{5, 1, 31};
    // Files saved by an older program belong to its predecessor.
    static constexpr Version kOldestSavedVersion{5, 0, 0};

    Version RequiredVersion = kProgramVersion;
    Version SavedVersion = kProgramVersion;
    std::int32_t Reserved = 0;
    std::string Name;
    std::string Description;
    FPDateTime StartTime;
    FPDuration Duration;
    std::int32_t ListNumber = 0;
    std::string Text1;
    std::string MapFileName;
    std::string EstabFileName;
    std::string ListText;
    std::int32_t Value2 = 0;
    std::int32_t Hidden = 0;
    std::vector<std::string> Texts;

    // Reads meta-data record 1; false when it is missing or any field cannot
    // be read (the header then keeps what it read so far).
    bool Read(CPodDatabase& database);
    // Stores the header as meta-data record 1 in the current layout.
    bool Write(CPodDatabase& database) const;
    // The bytes of the record, and reading them back.
    std::vector<std::uint8_t> ToBytes() const;
    bool FromBytes(const std::uint8_t* bytes, std::size_t size);

    // False with the message when this program must not play the file.
    bool CheckVersion(std::string& message) const;
    // RequiredVersion as "major.minor.build".
    void FormatVersion(std::string& text) const;
};
