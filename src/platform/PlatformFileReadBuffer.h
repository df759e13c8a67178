#pragma once

#include <array>
#include <streambuf>

#include "platform/PlatformFile.h"

// A stream buffer that reads a PlatformFile from its position on, so that a
// text reader taking a std::istream reads a file opened the safe way.
// Errors read as the end of the file; HasFailed tells them apart.
class PlatformFileReadBuffer : public std::streambuf {
 public:
  explicit PlatformFileReadBuffer(PlatformFile& file) : m_file(file) {}

  bool HasFailed() const { return m_failed; }

 protected:
  int_type underflow() override;

 private:
  PlatformFile& m_file;
  std::array<char, 1 << 16> m_buffer{};
  bool m_failed = false;
};
