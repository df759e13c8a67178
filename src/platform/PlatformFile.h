#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

// An open file of the system, closed with the object, and the few ways every
// reader and writer of outside files opens one:
// - an existing file is opened only when it is a regular file, checked on the
//   open descriptor without ever blocking on a FIFO or a device;
// - a new file is created exclusively: it never overwrites, and never follows
//   a symbolic link to, anything that was already at its name;
// - a temporary file lies in its target's folder under a name nobody else
//   used, and is renamed over the target only once it is complete and on disk.
class PlatformFile {
 public:
  PlatformFile() = default;
  explicit PlatformFile(int descriptor) noexcept : m_descriptor(descriptor) {}
  ~PlatformFile();
  PlatformFile(PlatformFile&& other) noexcept;
  PlatformFile& operator=(PlatformFile&& other) noexcept;
  PlatformFile(const PlatformFile&) = delete;
  PlatformFile& operator=(const PlatformFile&) = delete;

  bool IsOpen() const noexcept { return m_descriptor >= 0; }
  int GetDescriptor() const noexcept { return m_descriptor; }
  void Close() noexcept;

  // An existing regular file, for reading or for reading and writing. A FIFO,
  // device, socket or folder gives std::errc::not_supported (a missing file
  // no_such_file_or_directory) and is closed again at once.
  static PlatformFile OpenRegular(const std::string& path, bool writable, std::error_code& error);
  // A new, empty file at exactly path, for reading and writing; whatever
  // already lies there (a file, a link, a FIFO) makes it fail with file_exists.
  static PlatformFile CreateExclusive(const std::string& path, std::error_code& error);
  // A new, empty file in the folder of target under a fresh name (target's
  // name, ".new-" and six random letters), returned in temporaryPath.
  static PlatformFile CreateTemporaryBeside(const std::string& target, std::string& temporaryPath,
                                            std::error_code& error);
  // Puts a complete temporary file in place of target with one rename and
  // makes both durable: the target's path holds the old file or the new one.
  static bool Replace(PlatformFile& temporary, const std::string& temporaryPath, const std::string& target,
                      std::error_code& error);
  // Makes the folder holding path durable: a created, renamed or removed name
  // in it survives a power cut.
  static bool SyncFolderOf(const std::string& path);
  static std::string FolderOf(const std::string& path);

  // Every byte or false; a read stopped short by the end of the file gives
  // false with no error set.
  bool ReadAt(int64_t offset, void* bytes, size_t count, std::error_code& error) const;
  bool WriteAt(int64_t offset, const void* bytes, size_t count, std::error_code& error);
  bool WriteAll(const void* bytes, size_t count, std::error_code& error);
  // Reads at the file's position; got is 0 at the end of the file.
  bool Read(void* bytes, size_t count, size_t& got, std::error_code& error);
  // Makes the bytes and the length durable (fdatasync): every caller
  // publishes a file by its contents and its size, never by its times, so
  // the inode's times need not wait for the disk.
  bool Sync(std::error_code& error);
  bool Truncate(int64_t length, std::error_code& error);
  // The file's length, or -1.
  int64_t GetSize() const;
  // Whether path still names this open file: false once the file was removed,
  // renamed away or replaced by another one.
  bool IsFileAt(const std::string& path) const;

 private:
  int m_descriptor = -1;
};
