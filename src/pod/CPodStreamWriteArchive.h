#pragma once

#include "pod/CPodStreamArchive.h"

#include <ostream>

// Writes the file's own structures to a stream at its current position.
class CPodStreamWriteArchive : public CPodStreamArchive
{
public:
    explicit CPodStreamWriteArchive(std::ostream& stream) noexcept;

    void Transfer(void* bytes, std::int32_t count) override;

private:
    std::ostream& m_output;
};
