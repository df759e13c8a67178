#include "pod/CPodStreamReadArchive.h"

#include <cstring>

CPodStreamReadArchive::CPodStreamReadArchive(std::istream& stream) noexcept
    : CPodStreamArchive(stream, false), m_input(stream)
{
}

void CPodStreamReadArchive::Transfer(void* bytes, std::int32_t count)
{
    if (count <= 0) {
        if (count < 0)
            SetFailed();
        return;
    }
    std::streamsize got = 0;
    if (m_input.good()) {
        m_input.read(static_cast<char*>(bytes), count);
        got = m_input.gcount();
    }
    if (got < count) {
        // The missing bytes read as zero, never as whatever the buffer held.
        std::memset(static_cast<char*>(bytes) + got, 0, static_cast<std::size_t>(count - got));
        SetFailed();
    }
}

std::int64_t CPodStreamReadArchive::GetRemainingBytes() const
{
    if (!m_input.good())
        return 0;
    std::streambuf* buffer = m_input.rdbuf();
    if (buffer == nullptr)
        return 0;
    // Seek on the buffer directly so that the stream's state is left alone.
    const std::streampos here = buffer->pubseekoff(0, std::ios::cur, std::ios::in);
    if (here == std::streampos(-1))
        return -1;
    const std::streampos end = buffer->pubseekoff(0, std::ios::end, std::ios::in);
    buffer->pubseekpos(here, std::ios::in);
    if (end == std::streampos(-1))
        return -1;
    return end > here ? static_cast<std::int64_t>(end - here) : 0;
}
