#pragma once

#include "foundation/CRC17.h"
#include "pod/CPodStorable.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// One file a game was made with, as a recording or a saved game names it:
// what the file is to the game ("map", "establishment"), its name without
// folder, its length and its digest. Two files are the same when their
// lengths and digests are; the name only tells the player which file.
class FPFileIdentity final : public CPodStorable
{
public:
    // Far more than a game reads; a longer list read back is damage.
    static constexpr std::int32_t kMaxListSize = 16;

    FPFileIdentity() = default;
    FPFileIdentity(const FPFileIdentity&) = default;
    FPFileIdentity& operator=(const FPFileIdentity&) = default;
    ~FPFileIdentity() = default;

    // The identity of the file at path. False, with the system's reason, when
    // it cannot be read.
    static bool FromFile(const std::string& role, const std::filesystem::path& path, FPFileIdentity& identity,
                         std::string& error);

    const std::string& GetRole() const noexcept { return m_role; }
    const std::string& GetName() const noexcept { return m_name; }
    std::int64_t GetSize() const noexcept { return m_size; }
    const CRC17& GetChecksum() const noexcept { return m_checksum; }
    // Where the file was read from; not stored (another machine's folders
    // mean nothing here).
    const std::filesystem::path& GetPath() const noexcept { return m_path; }
    bool HasSameContent(const FPFileIdentity& other) const noexcept
    {
        return m_size == other.m_size && m_checksum == other.m_checksum;
    }
    // "Sample.tve, 21112 bytes, digest 3f..:16"
    std::string Describe() const;

    // Role, name, size (int32) and digest.
    void Serialize(CPodArchive& archive) override;
    // A count, then each identity; a count beyond kMaxListSize or the bytes
    // that remain fails the archive and leaves the list empty.
    static void SerializeList(CPodArchive& archive, std::vector<FPFileIdentity>& list);

    // For each file of the made-with list whose role the current list has
    // with other content, one line: "the map file /path/Sample.tvp (...)
    // differs from the one <madeBy> was made with (...)". Empty when every
    // file is the same, and for roles the current list lacks.
    static std::vector<std::string> DescribeDifferences(const std::vector<FPFileIdentity>& madeWith,
                                                        const std::vector<FPFileIdentity>& current,
                                                        const std::string& madeBy);

private:
    std::string m_role;
    std::string m_name;
    std::int64_t m_size = 0;
    CRC17 m_checksum;
    std::filesystem::path m_path;
};
