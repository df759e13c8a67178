/*
 * Holds sizes to the caller's limit as they pass through an archive. Strings and string vectors
 * build on SerializeCount and, when loading, on RequireBytes, so a short message claiming a huge
 * size is refused before memory is reserved for it. Failures throw, so callers need no return
 * check.
 */
#include "net/NetFieldLimits.h"

#include "net/NetDataErrorException.h"

#include <vector>

namespace NetFieldLimits
{
void CheckRange(std::int32_t value, std::int32_t minValue, std::int32_t maxValue)
{
    // Both ends are allowed: with 0 to 256, 256 passes and 257 throws.
    if (value < minValue || value > maxValue)
        throw NetDataErrorException();
}

void RequireBytes(CPodArchive& archive, std::int64_t count)
{
    if (archive.IsLoading() && !archive.CanRead(count)) {
        archive.SetFailed();
        throw NetDataErrorException();
    }
}

void SerializeCount(CPodArchive& archive, std::int32_t& count, std::int32_t maxCount)
{
    if (archive.IsStoring())
        CheckRange(count, 0, maxCount);
    archive.SerializeInt32(count);
    if (archive.IsLoading() && (archive.HasFailed() || count < 0 || count > maxCount)) {
        archive.SetFailed();
        // Leaves no rejected count behind for a caller that catches the exception.
        count = 0;
        throw NetDataErrorException();
    }
}

void SerializeString(CPodArchive& archive, std::string& text, std::int32_t maxLength)
{
    if (archive.IsStoring()) {
        // Compared at full width, before any narrowing to int32.
        if (text.size() > static_cast<std::size_t>(maxLength))
            throw NetDataErrorException();
        archive.SerializeString(text);
        return;
    }
    std::int32_t length = 0;
    SerializeCount(archive, length, maxLength);
    RequireBytes(archive, length);
    std::vector<char> bytes(static_cast<std::size_t>(length));
    archive.Transfer(bytes.data(), length);
    // Thrown before the assignment, so a failed read leaves text unchanged.
    if (archive.HasFailed())
        throw NetDataErrorException();
    text.assign(bytes.data(), bytes.size());
}

void SerializeStringVector(CPodArchive& archive, CPodVector<std::string>& vector, std::int32_t maxCount,
                           std::int32_t maxLength)
{
    std::int32_t count = vector.GetSize();
    SerializeCount(archive, count, maxCount);
    if (archive.IsLoading()) {
        // Multiplied in 64 bits, so a large count cannot overflow the product.
        RequireBytes(archive, static_cast<std::int64_t>(count) * CPodElementSerializer<std::string>::kMinStoredSize);
        vector.clear();
        vector.resize(static_cast<std::size_t>(count));
    }
    for (std::int32_t i = 0; i < count; ++i)
        SerializeString(archive, vector[static_cast<std::size_t>(i)], maxLength);
}
} // namespace NetFieldLimits
