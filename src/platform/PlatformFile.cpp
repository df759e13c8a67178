/*
 * Wraps a POSIX descriptor with single ownership and reports failures through std::error_code
 * instead of exceptions. To replace a file whole, a caller takes a new one from
 * CreateTemporaryBeside, fills it with WriteAll or WriteAt, and passes it to Replace, which syncs
 * before it renames. ReadAt and WriteAt leave the file position alone, while Read and WriteAll
 * move it, so the two styles can be used on one file.
 */
#include "platform/PlatformFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace {

// Tries before a temporary name is given up: each clash means another file
// took that name, which a fresh random name avoids.
constexpr int kPlatformFileTemporaryTries = 100;

// Call it straight after the failed call, before another library call can change errno.
std::error_code PlatformFileLastError() { return std::error_code(errno, std::generic_category()); }

// Waits out interruptions by signals.
template <typename Call>
auto PlatformFileRetry(Call call) {
  // Only EINTR repeats the call; another failure returns at once with errno still set for the
  // caller.
  for (;;) {
    auto result = call();
    if (result >= 0 || errno != EINTR) return result;
  }
}

std::string PlatformFileRandomSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  // The system's own entropy: temporary names never touch the game's random
  // sequence, and another process cannot guess the next one.
  std::random_device device;
  std::string suffix;
  // Subtracting 1 leaves out the terminating zero, so 36 characters are drawn from, giving 36^6,
  // about 2.2 billion, suffixes.
  for (int i = 0; i < 6; ++i) suffix += kLetters[device() % (sizeof kLetters - 1)];
  return suffix;
}

}  // namespace

PlatformFile::~PlatformFile() { Close(); }

// The source is left at -1, so its destructor does not close the descriptor that moved here.
PlatformFile::PlatformFile(PlatformFile&& other) noexcept
    : m_descriptor(std::exchange(other.m_descriptor, -1)) {}

PlatformFile& PlatformFile::operator=(PlatformFile&& other) noexcept {
  // Without this test a self-move would close the file and keep nothing.
  if (this != &other) {
    Close();
    m_descriptor = std::exchange(other.m_descriptor, -1);
  }
  return *this;
}

void PlatformFile::Close() noexcept {
  if (m_descriptor >= 0) {
    ::close(m_descriptor);
    // Makes a second Close, or the destructor after it, do nothing.
    m_descriptor = -1;
  }
}

PlatformFile PlatformFile::OpenRegular(const std::string& path, bool writable, std::error_code& error) {
  error.clear();
  // Non-blocking: opening a FIFO for reading would otherwise wait for a
  // writer for ever. The type is checked on what was opened, not on the name.
  const int flags = (writable ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  // Owned from here on, so each early return below closes the descriptor.
  PlatformFile file(PlatformFileRetry([&] { return ::open(path.c_str(), flags); }));
  if (!file.IsOpen()) {
    // A folder refuses to be opened for writing before its type is seen.
    error = errno == EISDIR ? std::make_error_code(std::errc::not_supported) : PlatformFileLastError();
    return {};
  }
  struct stat status {};
  if (::fstat(file.m_descriptor, &status) != 0) {
    error = PlatformFileLastError();
    return {};
  }
  if (!S_ISREG(status.st_mode)) {
    error = std::make_error_code(std::errc::not_supported);
    return {};
  }
  // O_NONBLOCK was only for the open; it is cleared while the other status flags are kept, so
  // later reads and writes have the usual blocking behaviour.
  const int statusFlags = ::fcntl(file.m_descriptor, F_GETFL);
  if (statusFlags < 0 || ::fcntl(file.m_descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0) {
    error = PlatformFileLastError();
    return {};
  }
  return file;
}

PlatformFile PlatformFile::CreateExclusive(const std::string& path, std::error_code& error) {
  error.clear();
  // O_EXCL with O_CREAT makes the existence check and the creation one step, so no other process
  // can slip a file in between. The mode 0666 is narrowed by the process's umask.
  const int flags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC;
  PlatformFile file(PlatformFileRetry([&] { return ::open(path.c_str(), flags, 0666); }));
  if (!file.IsOpen()) error = PlatformFileLastError();
  return file;
}

PlatformFile PlatformFile::CreateTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                                 std::error_code& error) {
  for (int attempt = 0; attempt < kPlatformFileTemporaryTries; ++attempt) {
    temporaryPath = target + ".new-" + PlatformFileRandomSuffix();
    PlatformFile file = CreateExclusive(temporaryPath, error);
    // Only a name clash is worth another try; a missing folder or a full disk would fail the same
    // way again. When all tries clash, error still holds file_exists from the last one.
    if (file.IsOpen() || error != std::errc::file_exists) {
      if (!file.IsOpen()) temporaryPath.clear();
      return file;
    }
  }
  temporaryPath.clear();
  return {};
}

bool PlatformFile::Replace(PlatformFile& temporary, const std::string& temporaryPath, const std::string& target,
                           std::error_code& error) {
  error.clear();
  // The contents must reach the disk before the name does, or a power cut could leave target
  // naming an incomplete file. When this or the rename fails, the temporary file stays where it is
  // for the caller to deal with.
  if (!temporary.Sync(error)) return false;
  if (std::rename(temporaryPath.c_str(), target.c_str()) != 0) {
    error = PlatformFileLastError();
    return false;
  }
  SyncFolderOf(target);
  return true;
}

// Works on the text alone: "a" gives ".", "/a" gives "/", and "/a/b" gives "/a".
std::string PlatformFile::FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool PlatformFile::SyncFolderOf(const std::string& path) {
  const std::string folder = FolderOf(path);
  // Opened directly, because OpenRegular refuses folders.
  PlatformFile directory(
      PlatformFileRetry([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); }));
  return directory.IsOpen() && ::fsync(directory.m_descriptor) == 0;
}

bool PlatformFile::ReadAt(int64_t offset, void* bytes, size_t count, std::error_code& error) const {
  error.clear();
  size_t done = 0;
  while (done < count) {
    // A read may return fewer bytes than asked, so the offset and the buffer advance together: for
    // 10 bytes at offset 100, a first read of 6 is followed by one for 4 bytes at 106.
    const ssize_t got = PlatformFileRetry([&] {
      return ::pread(m_descriptor, static_cast<char*>(bytes) + done, count - done,
                     static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
    if (got < 0) error = PlatformFileLastError();
    // Bytes read before the error or the end of the file are already in the caller's buffer.
    if (got <= 0) return false;
    done += static_cast<size_t>(got);
  }
  return true;
}

bool PlatformFile::WriteAt(int64_t offset, const void* bytes, size_t count, std::error_code& error) {
  error.clear();
  size_t done = 0;
  while (done < count) {
    const ssize_t put = PlatformFileRetry([&] {
      return ::pwrite(m_descriptor, static_cast<const char*>(bytes) + done, count - done,
                      static_cast<off_t>(offset + static_cast<int64_t>(done)));
    });
    // A write that takes nothing is turned into an error, since going round again could loop for
    // ever.
    if (put <= 0) {
      error = put < 0 ? PlatformFileLastError() : std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

bool PlatformFile::WriteAll(const void* bytes, size_t count, std::error_code& error) {
  error.clear();
  size_t done = 0;
  while (done < count) {
    const ssize_t put = PlatformFileRetry(
        [&] { return ::write(m_descriptor, static_cast<const char*>(bytes) + done, count - done); });
    if (put <= 0) {
      error = put < 0 ? PlatformFileLastError() : std::make_error_code(std::errc::no_space_on_device);
      return false;
    }
    done += static_cast<size_t>(put);
  }
  return true;
}

bool PlatformFile::Read(void* bytes, size_t count, size_t& got, std::error_code& error) {
  error.clear();
  // One read only: got may be less than count before the end of the file, so callers loop until it
  // is 0.
  const ssize_t read = PlatformFileRetry([&] { return ::read(m_descriptor, bytes, count); });
  if (read < 0) {
    got = 0;
    error = PlatformFileLastError();
    return false;
  }
  got = static_cast<size_t>(read);
  return true;
}

bool PlatformFile::Sync(std::error_code& error) {
  error.clear();
  if (::fdatasync(m_descriptor) != 0) {
    error = PlatformFileLastError();
    return false;
  }
  return true;
}

bool PlatformFile::Truncate(int64_t length, std::error_code& error) {
  error.clear();
  // A length beyond the present end extends the file with zero bytes.
  if (PlatformFileRetry([&] { return ::ftruncate(m_descriptor, static_cast<off_t>(length)); }) != 0) {
    error = PlatformFileLastError();
    return false;
  }
  return true;
}

int64_t PlatformFile::GetSize() const {
  struct stat status {};
  if (m_descriptor < 0 || ::fstat(m_descriptor, &status) != 0) return -1;
  return static_cast<int64_t>(status.st_size);
}

bool PlatformFile::IsFileAt(const std::string& path) const {
  struct stat open {};
  struct stat named {};
  if (m_descriptor < 0 || ::fstat(m_descriptor, &open) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  // Device and inode together identify a file. Since stat follows symbolic links, a link that
  // leads to this file also counts as naming it.
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}
