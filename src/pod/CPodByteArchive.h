#pragma once

#include "pod/CPodArchive.h"

#include <cstdint>
#include <vector>

// Bytes in memory written or read at a given data version, with references
// resolved in the object store given (or none): the stored form of a value
// that travels outside a database file, such as an action in a recording.
// A read past the end fails the archive and reads zeros.
class CPodByteArchive final : public CPodArchive
{
public:
    // Writing.
    CPodByteArchive(std::int32_t version, CPodObjectStore* store);
    // Reading.
    CPodByteArchive(const std::uint8_t* data, std::size_t size, std::int32_t version, CPodObjectStore* store);

    std::int32_t GetVersion() const override { return m_version; }
    void Transfer(void* bytes, std::int32_t count) override;
    CPodObjectStore* GetObjectStore() const noexcept override;
    std::int64_t GetRemainingBytes() const override;

    const std::vector<std::uint8_t>& GetBytes() const noexcept { return m_bytes; }
    std::size_t GetPosition() const noexcept { return m_position; }

private:
    std::int32_t m_version;
    CPodObjectStore* m_store;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};
