#pragma once

#include "pod/CPodPersistent.h"

#include <cstdint>

// A persistent byte buffer. The database keeps its meta-data records in blobs.
// Stored form: int32 size, then the bytes.
class CPodBlob : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return -2; }
    static constexpr const char* GetStaticClassName() { return "CPodBlob"; }

    CPodBlob() = default;
    CPodBlob(const CPodBlob& other);
    CPodBlob& operator=(const CPodBlob& other);
    ~CPodBlob() override;

    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override;

    std::int32_t GetSize() const noexcept { return m_size; }
    // Reallocates to n bytes (no buffer for 0); new bytes are zero. False, with
    // nothing changed, for a negative n or a failed allocation.
    bool SetSize(std::int32_t size);
    // As SetSize, but no change at all when the size is already n.
    bool Resize(std::int32_t size);
    bool SetData(const void* bytes, std::int32_t size);
    bool CopyFrom(const CPodBlob& other);

    const std::uint8_t* BeginRead() const noexcept { return m_data; }
    void EndRead() const noexcept {}
    std::uint8_t* BeginWrite() noexcept;
    // Marks the blob modified when a write access was open.
    void EndWrite() noexcept;

private:
    void LoadGrowingWithTheData(CPodArchive& archive, std::int32_t size);

    std::uint8_t* m_data = nullptr;
    std::int32_t m_size = 0;
    bool m_written = false;
};
