/*
 * Turns names into file names, opens a report file under the dump folder and gives the reports one
 * process-wide stream to write to. Text passes from that stream through a small buffer to a POSIX
 * descriptor. OpenDumpFile comes first, then the reports, then CloseDumpFile; opening a second
 * report closes the first. With no descriptor attached the stream fails at its next flush, and the
 * next OpenDumpFile clears that state.
 */
#include "app/DeveloperDump.h"

#include "foundation/CurrentDirectoryChanger.h"
#include "foundation/FPDateTime.h"
#include "scenario/ScenScenario.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <streambuf>

namespace
{
// Writes straight to a descriptor; with none, every write fails.
class DumpFileBuffer : public std::streambuf
{
public:
    DumpFileBuffer() { setp(m_buffer.data(), m_buffer.data() + m_buffer.size()); }
    ~DumpFileBuffer() override { Close(); }

    void Attach(int descriptor) { m_descriptor = descriptor; }
    bool IsOpen() const { return m_descriptor >= 0; }
    void Close()
    {
        if (m_descriptor < 0)
            return;
        // Pending bytes have to leave before the descriptor closes; setting it to -1 afterwards
        // makes a second Close do nothing.
        sync();
        ::close(m_descriptor);
        m_descriptor = -1;
    }

protected:
    // Called when the 4096 bytes are full: the buffer is emptied first, which makes room for the
    // character that did not fit.
    int_type overflow(int_type c) override
    {
        if (!Drain())
            return traits_type::eof();
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain()
    {
        const char* at = pbase();
        const char* end = pptr();
        // The put area is reset before writing, so a failed write drops its bytes instead of
        // offering them again. The saved pointers stay good because nothing is put into the buffer
        // until the loop ends.
        setp(m_buffer.data(), m_buffer.data() + m_buffer.size());
        // With no descriptor, draining an empty buffer succeeds and draining pending text fails.
        if (m_descriptor < 0)
            return at == end;
        while (at < end) {
            const ssize_t wrote = ::write(m_descriptor, at, static_cast<std::size_t>(end - at));
            if (wrote < 0 && errno == EINTR)
                continue;
            // A short write continues from where it stopped; a result of zero counts as failure,
            // which keeps the loop from spinning.
            if (wrote <= 0)
                return false;
            at += wrote;
        }
        return true;
    }

    std::array<char, 4096> m_buffer{};
    int m_descriptor = -1;
};

// The buffer is declared first so that it exists when the stream takes its address.
struct DumpStreamHolder
{
    DumpFileBuffer buffer;
    std::ostream stream{&buffer};
};

DumpStreamHolder& GetDumpHolder()
{
    static DumpStreamHolder holder;
    return holder;
}

bool DumpNameCharacterAllowed(unsigned char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case ' ':
    case '-':
    case '_':
    case '.':
    case ',':
    case '(':
    case ')':
    case '#':
    case '+':
    case '&':
    case '\'':
        return true;
    default:
        return false;
    }
}
} // namespace

std::string MakeDumpFileName(std::string_view name)
{
    std::string safe;
    safe.reserve(name.size());
    // The test is made byte by byte, so a two-byte UTF-8 letter becomes two blanks.
    for (const char c : name)
        safe.push_back(DumpNameCharacterAllowed(static_cast<unsigned char>(c)) ? c : ' ');
    if (safe.size() > kMaxDumpFileNameLength) {
        // A long unit name loses its tail, not the file's extension.
        const std::size_t dot = safe.rfind('.');
        const std::string extension =
            dot != std::string::npos && safe.size() - dot <= 5 ? safe.substr(dot) : std::string();
        // A 130-byte name ending in ".htm" is cut to 116 bytes and gets its 4-byte extension back,
        // 120 in all.
        safe.resize(kMaxDumpFileNameLength - extension.size());
        safe += extension;
    }
    // A name of dots and blanks alone would be the folder itself, its parent
    // or a hidden file; a leading dot would hide the report.
    if (safe.find_first_not_of(". ") == std::string::npos)
        return "unnamed";
    if (safe.front() == '.')
        safe.front() = '_';
    return safe;
}

std::filesystem::path GetDumpPath(std::string_view fileName)
{
    return ResolveInCurrentDirectory("Dump") / MakeDumpFileName(fileName);
}

// Apply it once to raw text: a second pass would turn "&amp;amp;" into "&amp;amp;amp;".
std::string EscapeDumpText(std::string_view text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            escaped.push_back(c);
            break;
        }
    }
    return escaped;
}

std::ostream& GetDumpStream()
{
    return GetDumpHolder().stream;
}

bool IsDumpFileOpen()
{
    return GetDumpHolder().buffer.IsOpen();
}

void CloseDumpFile()
{
    DumpStreamHolder& holder = GetDumpHolder();
    if (holder.buffer.IsOpen()) {
        holder.stream.flush();
        holder.buffer.Close();
    }
}

void OpenDumpFile(const std::filesystem::path& path, const ScenScenario* scenario)
{
    DumpStreamHolder& holder = GetDumpHolder();
    CloseDumpFile();
    // A failed earlier open leaves badbit set, and without this the new report would be dropped
    // too.
    holder.stream.clear();
    // The leaf is made safe again here whatever the caller built; the folder
    // is the caller's (normally "Dump" under the current folder).
    const std::string leaf = MakeDumpFileName(path.filename().string());
    std::filesystem::path folder = path.parent_path();
    if (folder.empty())
        folder = ".";
    ::mkdir(folder.c_str(), 0755);
    // The file is created relative to this descriptor, so it lands in the folder that was opened
    // even if the path changes meanwhile. A failed mkdir is not checked, since an existing folder
    // is the usual case and this open decides.
    const int folderDescriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    int descriptor = -1;
    if (folderDescriptor >= 0) {
        descriptor = ::openat(folderDescriptor, leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC,
                              0644);
        ::close(folderDescriptor);
    }
    if (descriptor < 0) {
        // Silently no report: every later write is dropped.
        holder.stream.setstate(std::ios::badbit);
        return;
    }
    holder.buffer.Attach(descriptor);
    std::ostream& out = holder.stream;
    out << "<html>" << std::endl;
    const std::string now = scenario != nullptr ? scenario->GetCurrentTime().GetDateTimeText() : std::string();
    out << "Dump as at: " << EscapeDumpText(now) << "<br/>" << std::endl << "<br/>" << std::endl;
    // The report follows the closing tag, as it always has.
    out << "</html>" << std::endl;
}

void WriteDumpErrorReport(const ScenScenario* scenario, const std::vector<std::string>& messages)
{
    const std::string name = scenario != nullptr ? scenario->GetName() : std::string();
    OpenDumpFile(GetDumpPath(name + " Errors.htm"), scenario);
    DumpErrorReport(scenario, messages);
    CloseDumpFile();
}
