/*
 * Keeps written bytes and a read position in one heap block: appends go in at m_length, reads
 * start at m_readPosition, which never passes m_length, so GetRemaining cannot wrap. AppendInt32
 * and AppendString both go through Append, which alone checks the total length while growing.
 * Growing replaces the block, so a pointer from GetData must be fetched again after an append or
 * PrepareForLoad.
 */
#include "foundation/ByteBuffer.h"

#include <cstring>
#include <limits>
#include <stdexcept>

namespace
{
// Lengths are written as int32 by every user of the buffer.
constexpr std::size_t kByteBufferMaxLength = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
} // namespace

// Moves the content to a new block of the given size, which must be at least m_length because that
// many bytes are copied.
void ByteBuffer::Reserve(std::size_t capacity)
{
    auto grown = std::make_unique<std::uint8_t[]>(capacity);
    if (m_length > 0)
        std::memcpy(grown.get(), m_data.get(), m_length);
    m_data = std::move(grown);
    m_capacity = capacity;
}

void ByteBuffer::Append(const void* bytes, std::size_t length)
{
    // Subtracting from the limit, instead of adding the lengths, keeps a huge length from wrapping
    // round and passing the test.
    if (length > kByteBufferMaxLength - m_length)
        throw std::length_error("ByteBuffer: too long");
    const std::size_t needed = m_length + length;
    if (m_capacity < needed) {
        // With capacity 1024 and 1000 bytes held, appending 3000 needs 4000: the capacity is
        // doubled to 2048, then 4096, and the block is replaced just once.
        std::size_t capacity = m_capacity;
        while (capacity < needed)
            capacity = capacity == 0 ? kInitialCapacity : capacity * 2;
        Reserve(capacity);
    }
    if (length > 0)
        std::memcpy(m_data.get() + m_length, bytes, length);
    m_length = needed;
}

void ByteBuffer::AppendInt32(std::int32_t value)
{
    // Shifting the unsigned value fixes the byte order whatever the machine's own; -2 is written
    // as FE FF FF FF.
    const auto bits = static_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    Append(bytes, sizeof bytes);
}

void ByteBuffer::AppendString(const std::string& text)
{
    if (text.size() > kByteBufferMaxLength)
        throw std::length_error("ByteBuffer: string too long");
    AppendInt32(static_cast<std::int32_t>(text.size()));
    Append(text.data(), text.size());
}

bool ByteBuffer::Read(void* destination, std::size_t length)
{
    if (length > GetRemaining())
        return false;
    if (length > 0)
        std::memcpy(destination, m_data.get() + m_readPosition, length);
    m_readPosition += length;
    return true;
}

bool ByteBuffer::ReadInt32(std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (!Read(bytes, sizeof bytes))
        return false;
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                                      static_cast<std::uint32_t>(bytes[2]) << 16 |
                                      static_cast<std::uint32_t>(bytes[3]) << 24);
    return true;
}

bool ByteBuffer::ReadString(std::string& text)
{
    std::int32_t length = 0;
    if (!ReadInt32(length) || length < 0 || length > kMaxStringLength)
        return false;
    // Tested before assign, so that a length beyond the data neither allocates a string nor reads
    // past the content.
    if (static_cast<std::size_t>(length) > GetRemaining())
        return false;
    text.assign(reinterpret_cast<const char*>(m_data.get() + m_readPosition), static_cast<std::size_t>(length));
    m_readPosition += static_cast<std::size_t>(length);
    return true;
}

void ByteBuffer::Clear()
{
    m_length = 0;
    m_readPosition = 0;
}

void ByteBuffer::PrepareForLoad(std::size_t size)
{
    if (size > kByteBufferMaxLength)
        throw std::length_error("ByteBuffer: too long");
    if (m_capacity < size) {
        // With the length at 0, Reserve skips copying old content that is about to be overwritten.
        m_length = 0;
        Reserve(size);
    }
    m_length = size;
    m_readPosition = 0;
}
