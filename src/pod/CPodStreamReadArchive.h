#pragma once

#include "pod/CPodStreamArchive.h"

#include <istream>

// Reads the file's own structures from a stream at its current position.
class CPodStreamReadArchive : public CPodStreamArchive
{
public:
    explicit CPodStreamReadArchive(std::istream& stream) noexcept;

    void Transfer(void* bytes, std::int32_t count) override;
    // From the stream position to its end; -1 when the stream cannot seek.
    std::int64_t GetRemainingBytes() const override;

private:
    std::istream& m_input;
};
