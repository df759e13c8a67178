/*
 * Computes and stores a digest made of 17 byte-wide sums. The position carries over between Update
 * calls, so a file fed in blocks gives the same result as one fed whole; Reset must come before an
 * unrelated input.
 */
#include "foundation/CRC17.h"

#include "pod/CPodArchive.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

void CRC17::Reset() noexcept
{
    m_buckets.fill(0);
    m_position = 0;
}

void CRC17::Update(const std::uint8_t* bytes, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t& bucket = m_buckets[static_cast<std::size_t>(m_position)];
        bucket = static_cast<std::uint8_t>(bucket + bytes[i]);
        // After a reset and 20 bytes, buckets 0 to 2 hold two bytes each, the others one, and the
        // position is 3.
        m_position = m_position + 1 == static_cast<std::int32_t>(kBucketCount) ? 0 : m_position + 1;
    }
}

bool CRC17::ComputeFromFile(const std::filesystem::path& path, std::int64_t& size, std::string& error)
{
    Reset();
    size = 0;
    // Never blocks on a FIFO, never reads a device.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat status {};
    // Asks the open descriptor, not the path, so the file tested is the one that is read.
    const bool stated = ::fstat(fd, &status) == 0;
    if (!stated || !S_ISREG(status.st_mode)) {
        // The reason is taken before close, which may change errno.
        error = stated ? "not a regular file" : std::strerror(errno);
        ::close(fd);
        return false;
    }
    std::vector<std::uint8_t> block(64 * 1024);
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, block.data(), block.size());
        // A signal interrupted the read before it delivered anything, so it is simply repeated.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            error = std::strerror(errno);
            ok = false;
        }
        if (got <= 0)
            break;
        Update(block.data(), static_cast<std::size_t>(got));
        size += got;
    }
    ::close(fd);
    if (!ok) {
        // Drops the partial sums, which could otherwise be compared as if they covered the whole
        // file.
        Reset();
        size = 0;
    }
    return ok;
}

std::string CRC17::ToText() const
{
    std::string text;
    char digits[4];
    for (const std::uint8_t bucket : m_buckets) {
        std::snprintf(digits, sizeof digits, "%02x", static_cast<unsigned>(bucket));
        text += digits;
    }
    return text + ":" + std::to_string(m_position);
}

void CRC17::Serialize(CPodArchive& archive)
{
    for (std::uint8_t& bucket : m_buckets)
        archive.SerializeByte(bucket);
    archive.SerializeInt32(m_position);
    // Update uses the position as an index, so a loaded value outside 0 to 16 would reach past the
    // buckets.
    if (archive.IsLoading() && (m_position < 0 || m_position >= static_cast<std::int32_t>(kBucketCount))) {
        archive.SetFailed();
        Reset();
    }
}
