#pragma once

#include <array>
#include <cstdint>

class TestFile;

// The block of usage counters at the head of a beta-test file: a signature,
// one spare int32 and 2000 counters (the recorder's table says which index
// counts what).
class TestFileHeader {
public:
    static constexpr std::int32_t kValueCount = 2000;
    static constexpr std::int32_t kSignatureLength = 8;
    // Bytes the header itself takes before its padding.
    static constexpr std::int32_t kWrittenSize = kSignatureLength + 4 + 4 * kValueCount;

    TestFileHeader();
    virtual ~TestFileHeader();

    std::int32_t GetValue(std::int32_t index) const;
    // An index outside the block changes nothing.
    void AddToValue(std::int32_t index, std::int32_t amount);
    void Clear();

    const char* GetSignature() const { return m_signature.data(); }
    bool HasValidSignature() const;

    void Write(TestFile& file) const;
    // Reads what Write wrote; the file's reader keeps the first failure.
    void Read(TestFile& file);

private:
    std::array<char, kSignatureLength + 1> m_signature{};
    std::int32_t m_spare = 0;
    std::array<std::int32_t, kValueCount> m_values{};
};
