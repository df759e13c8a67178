/*
 * Passes raw bytes to an output stream and marks the archive failed on errors.
 */
#include "pod/CPodStreamWriteArchive.h"

CPodStreamWriteArchive::CPodStreamWriteArchive(std::ostream& stream) noexcept
    : CPodStreamArchive(stream, true), m_output(stream)
{
}

void CPodStreamWriteArchive::Transfer(void* bytes, std::int32_t count)
{
    if (count <= 0) {
        if (count < 0)
            SetFailed();
        return;
    }
    // good() is also false on eofbit alone, which fail() would not report.
    if (!m_output.good()) {
        SetFailed();
        return;
    }
    m_output.write(static_cast<const char*>(bytes), count);
    if (!m_output.good())
        SetFailed();
}
