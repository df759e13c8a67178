/*
 * Refills a stream buffer in blocks of up to 65536 bytes; after a failed read, later refills
 * report the end without touching the file.
 */
#include "platform/PlatformFileReadBuffer.h"

PlatformFileReadBuffer::int_type PlatformFileReadBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  size_t got = 0;
  std::error_code error;
  if (m_failed || !m_file.Read(m_buffer.data(), m_buffer.size(), got, error)) {
    m_failed = true;
    return traits_type::eof();
  }
  if (got == 0) return traits_type::eof();
  setg(m_buffer.data(), m_buffer.data(), m_buffer.data() + got);
  return traits_type::to_int_type(*gptr());
}
