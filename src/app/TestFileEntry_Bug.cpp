/*
 * Stores a bug report in a test file and turns its game recording back into a file of its own.
 * Read and Write run the base entry first and then handle number, text, recording length and
 * recording bytes in the same order, so a change to one needs the same change in the other. Print
 * adds the report to a text listing and, when there is a recording, calls ExportRecording, so
 * printing also creates a file in the given folder.
 */
#include "app/TestFileEntry_Bug.h"

#include "app/TestFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

TestFileEntry_Bug::~TestFileEntry_Bug() = default;

std::int32_t TestFileEntry_Bug::Read(TestFile& file)
{
    TestFileEntry::Read(file);
    file.ReadByte(m_number);
    file.ReadString(m_information);
    // Emptied before the length is known, so an entry that is read twice, or whose length is
    // refused, keeps no bytes of an earlier recording.
    m_recording.clear();
    std::int32_t length = 0;
    std::int32_t code = file.ReadLength(length, TestFile::kMaxRecordingLength);
    if (code == TestFile::kReadComplete && length > 0) {
        m_recording.resize(static_cast<std::size_t>(length));
        code = file.Read(m_recording.data(), length);
        // A recording cut short is dropped whole, and the failure code still goes back to the
        // caller.
        if (code != TestFile::kReadComplete)
            m_recording.clear();
    }
    return code;
}

void TestFileEntry_Bug::Write(TestFile& file) const
{
    TestFileEntry::Write(file);
    file.WriteByte(m_number);
    file.WriteString(m_information);
    file.WriteInt32(static_cast<std::int32_t>(m_recording.size()));
    file.Write(m_recording.data(), static_cast<std::int64_t>(m_recording.size()));
}

std::string TestFileEntry_Bug::ExportRecording(const std::filesystem::path& folder) const
{
    for (std::int32_t number = 1; number <= kMaxExportNumber; ++number) {
        char name[48] = {};
        // Number 7 gives "#007"; from 1000 on the number simply grows wider, and 10000 still fits
        // the buffer.
        std::snprintf(name, sizeof(name), "beta test recording #%03d.tvr", static_cast<int>(number));
        const std::filesystem::path path = folder / name;
        // Exclusive creation is the "no file there yet" test itself, so a
        // file made meanwhile (or a planted link) is never written through.
        const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (descriptor < 0)
            continue;
        std::size_t done = 0;
        while (done < m_recording.size()) {
            const ssize_t wrote = ::write(descriptor, m_recording.data() + done, m_recording.size() - done);
            if (wrote < 0 && errno == EINTR)
                continue;
            if (wrote <= 0)
                break;
            // A write may take only part of the data: with 600 of 1000 bytes written, the next
            // pass offers the remaining 400.
            done += static_cast<std::size_t>(wrote);
        }
        // Some file systems report a failed write only at close, so its result counts towards
        // success.
        const bool closed = ::close(descriptor) == 0;
        if (done == m_recording.size() && closed)
            return name;
        // A half-written copy is worse than none.
        ::unlink(path.c_str());
        return std::string();
    }
    return std::string();
}

void TestFileEntry_Bug::Print(std::FILE* text, const std::filesystem::path& folder) const
{
    TestFileEntry::Print(text, folder);
    std::fprintf(text, "\nBug: %d.\n", static_cast<int>(m_number));
    std::fprintf(text, "Info: %s\n\n", m_information.c_str());
    if (m_recording.empty()) {
        std::fprintf(text, "No recording available.\n\n");
        return;
    }
    const std::string name = ExportRecording(folder);
    if (name.empty())
        std::fprintf(text, "Unable to write recording to a file.\n");
    else
        std::fprintf(text, "Recording saved as \"%s\".\n", name.c_str());
}
