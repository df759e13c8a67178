/*
 * Identifies game files by length and digest, so that a recording or saved game can tell whether
 * the files now in use match those it was made with. FromFile takes the identity from disk, the
 * serializers carry it through an archive in both directions, and DescribeDifferences compares a
 * loaded list with the current one. Damaged lists are reported through the archive's failed state.
 */
#include "foundation/FPFileIdentity.h"

#include "pod/CPodArchive.h"

#include <algorithm>
#include <limits>

bool FPFileIdentity::FromFile(const std::string& role, const std::filesystem::path& path, FPFileIdentity& identity,
                              std::string& error)
{
    FPFileIdentity read;
    read.m_role = role;
    read.m_name = path.filename().string();
    read.m_path = path;
    // Works on a local copy, so a file that cannot be read leaves the caller's identity as it was.
    if (!read.m_checksum.ComputeFromFile(path, read.m_size, error))
        return false;
    identity = read;
    return true;
}

std::string FPFileIdentity::Describe() const
{
    return m_name + ", " + std::to_string(m_size) + " bytes, digest " + m_checksum.ToText();
}

void FPFileIdentity::Serialize(CPodArchive& archive)
{
    archive.SerializeString(m_role);
    archive.SerializeString(m_name);
    // Game files are 32-bit files: their offsets are.
    std::int32_t size = static_cast<std::int32_t>(
        std::min<std::int64_t>(m_size, std::numeric_limits<std::int32_t>::max()));
    archive.SerializeInt32(size);
    // A file beyond 2147483647 bytes is stored with that size, but storing leaves the size in
    // memory as it was.
    if (archive.IsLoading())
        m_size = size;
    m_checksum.Serialize(archive);
    if (archive.IsLoading() && size < 0)
        archive.SetFailed();
}

void FPFileIdentity::SerializeList(CPodArchive& archive, std::vector<FPFileIdentity>& list)
{
    // The least one identity takes: two empty strings, the size and the digest.
    constexpr std::int64_t kLeastIdentityBytes = 4 + 4 + 4 + 17 + 4;
    std::int32_t count = static_cast<std::int32_t>(list.size());
    archive.SerializeInt32(count);
    if (archive.IsStoring()) {
        for (FPFileIdentity& identity : list)
            identity.Serialize(archive);
        return;
    }
    list.clear();
    // Checked before anything is read, so a damaged count cannot drive the loop: one identity
    // takes at least 33 bytes, so a count of 16 needs 528 bytes remaining.
    if (count < 0 || count > kMaxListSize || !archive.CanRead(std::int64_t{count} * kLeastIdentityBytes)) {
        archive.SetFailed();
        return;
    }
    for (std::int32_t i = 0; i < count && !archive.HasFailed(); ++i) {
        FPFileIdentity identity;
        identity.Serialize(archive);
        list.push_back(identity);
    }
    // The identity that failed was already appended, so the whole list is dropped rather than left
    // partly read.
    if (archive.HasFailed())
        list.clear();
}

std::vector<std::string> FPFileIdentity::DescribeDifferences(const std::vector<FPFileIdentity>& madeWith,
                                                             const std::vector<FPFileIdentity>& current,
                                                             const std::string& madeBy)
{
    std::vector<std::string> lines;
    for (const FPFileIdentity& then : madeWith)
        for (const FPFileIdentity& now : current) {
            if (now.m_role != then.m_role)
                continue;
            if (!now.HasSameContent(then)) {
                // An identity loaded from an archive has no path, because only role, name, size
                // and digest are stored.
                const std::string where = now.m_path.empty() ? now.m_name : now.m_path.string();
                lines.push_back("the " + now.m_role + " file " + where + " (" + std::to_string(now.m_size) +
                                " bytes, digest " + now.m_checksum.ToText() + ") differs from the one " + madeBy +
                                " was made with (" + then.Describe() + ")");
            }
            // Only the first current file with the role is compared, whether it matched or not.
            break;
        }
    return lines;
}
