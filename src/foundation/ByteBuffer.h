#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// A growable byte buffer read from the front: the memory archives of the
// network layer, the game recorder and the scenario file header build on it.
// Integers are 4 bytes little-endian; a string is an int32 length and then its
// bytes, without terminator. Not locked: one thread uses a buffer at a time.
class ByteBuffer {
public:
    // Longest string ReadString accepts; a longer length field is bad data.
    static constexpr std::int32_t kMaxStringLength = 0xFFFFF;
    // The first allocation; each later one doubles the capacity.
    static constexpr std::size_t kInitialCapacity = 1024;

    ByteBuffer() = default;
    ByteBuffer(const ByteBuffer&) = delete;
    ByteBuffer& operator=(const ByteBuffer&) = delete;
    ByteBuffer(ByteBuffer&&) noexcept = default;
    ByteBuffer& operator=(ByteBuffer&&) noexcept = default;

    // Copies the bytes to the end, doubling the capacity as often as needed.
    // Throws std::length_error when the buffer would pass what a length
    // field can describe.
    void Append(const void* bytes, std::size_t length);
    void AppendInt32(std::int32_t value);
    void AppendString(const std::string& text);

    // False, with the read position unchanged, when fewer than length bytes
    // remain; otherwise copies them and moves past them.
    bool Read(void* destination, std::size_t length);
    bool ReadInt32(std::int32_t& value);
    // False when the length cannot be read, is negative or above
    // kMaxStringLength (the position then stays past the length field), or
    // when the bytes cannot be read.
    bool ReadString(std::string& text);

    // Empties the buffer and rewinds it; the memory is kept for reuse.
    void Clear();
    // Makes the buffer exactly size bytes long, unread, for the caller to fill
    // through GetData.
    void PrepareForLoad(std::size_t size);

    std::uint8_t* GetData() noexcept { return m_data.get(); }
    const std::uint8_t* GetData() const noexcept { return m_data.get(); }
    std::size_t GetLength() const noexcept { return m_length; }
    std::size_t GetCapacity() const noexcept { return m_capacity; }
    std::size_t GetReadPosition() const noexcept { return m_readPosition; }
    std::size_t GetRemaining() const noexcept { return m_length - m_readPosition; }

private:
    void Reserve(std::size_t capacity);

    std::unique_ptr<std::uint8_t[]> m_data;
    std::size_t m_capacity = 0;
    std::size_t m_length = 0;
    std::size_t m_readPosition = 0;
};
