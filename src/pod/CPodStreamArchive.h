#pragma once

#include "pod/CPodArchive.h"

#include <ios>

// Archive directly on a file stream, for the file's own structures (header, node
// headers, meta-data records). Those never carry versions or references, so the
// version is -1 and there is no database. A failure also shows in the stream's
// state, which the file code tests.
class CPodStreamArchive : public CPodArchive
{
public:
    std::int32_t GetVersion() const override;
    CPodObjectStore* GetObjectStore() const noexcept override;
    bool HasFailed() const noexcept override;
    void SetFailed() noexcept override;

    std::ios& GetStream() const noexcept { return m_stream; }

protected:
    CPodStreamArchive(std::ios& stream, bool storing) noexcept;

private:
    std::ios& m_stream;
};
