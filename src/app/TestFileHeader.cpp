/*
 * Keeps the counters of a test file in memory and moves them to and from the file as signature,
 * spare number and counters, in that order. Counter access is checked against the block's bounds.
 */
#include "app/TestFileHeader.h"

#include "app/TestFile.h"

#include <cstring>
#include <limits>

namespace
{
constexpr char kTestFileSignature[] = "CoVnBETA";
}

TestFileHeader::TestFileHeader()
{
    // Copies the terminating zero too: eight characters and the zero fill the nine-byte array
    // exactly.
    std::memcpy(m_signature.data(), kTestFileSignature, sizeof(kTestFileSignature));
}

TestFileHeader::~TestFileHeader() = default;

std::int32_t TestFileHeader::GetValue(std::int32_t index) const
{
    if (index < 0 || index >= kValueCount)
        return 0;
    return m_values[static_cast<std::size_t>(index)];
}

void TestFileHeader::AddToValue(std::int32_t index, std::int32_t amount)
{
    if (index < 0 || index >= kValueCount)
        return;
    std::int32_t& value = m_values[static_cast<std::size_t>(index)];
    // A counter that has run for years stops at the top rather than wrapping.
    const std::int64_t sum = static_cast<std::int64_t>(value) + amount;
    // The sum is made in 64 bits, so adding 5 to 2147483645 is seen as too large and stored as
    // 2147483647.
    if (sum > std::numeric_limits<std::int32_t>::max())
        value = std::numeric_limits<std::int32_t>::max();
    else if (sum < std::numeric_limits<std::int32_t>::min())
        value = std::numeric_limits<std::int32_t>::min();
    else
        value = static_cast<std::int32_t>(sum);
}

void TestFileHeader::Clear()
{
    // Signature and spare number stay as they are.
    m_values.fill(0);
}

bool TestFileHeader::HasValidSignature() const
{
    return std::memcmp(m_signature.data(), kTestFileSignature, kSignatureLength) == 0;
}

void TestFileHeader::Write(TestFile& file) const
{
    file.Write(m_signature.data(), kSignatureLength);
    file.WriteInt32(m_spare);
    for (const std::int32_t value : m_values)
        file.WriteInt32(value);
}

void TestFileHeader::Read(TestFile& file)
{
    file.Read(m_signature.data(), kSignatureLength);
    // The file holds eight characters without a terminator, which GetSignature's callers need.
    m_signature[kSignatureLength] = '\0';
    file.ReadInt32(m_spare);
    for (std::int32_t& value : m_values)
        file.ReadInt32(value);
}
