#include "pod/CPodStreamArchive.h"

CPodStreamArchive::CPodStreamArchive(std::ios& stream, bool storing) noexcept
    : CPodArchive(storing), m_stream(stream)
{
}

std::int32_t CPodStreamArchive::GetVersion() const
{
    return -1;
}

CPodObjectStore* CPodStreamArchive::GetObjectStore() const noexcept
{
    return nullptr;
}

bool CPodStreamArchive::HasFailed() const noexcept
{
    return CPodArchive::HasFailed() || m_stream.fail();
}

void CPodStreamArchive::SetFailed() noexcept
{
    CPodArchive::SetFailed();
    try {
        m_stream.setstate(std::ios::failbit);
    } catch (...) {
        // A stream that throws on failure has been told; the flag above holds it.
    }
}
