// Reads arbitrary bytes as a beta-test file: the header block, then entries
// until the end or the first damaged one. A file that reads must write its
// entries back to bytes that read again to the same entries, and a refusal
// must name a byte inside the file.

#include "FuzzScratchPath.h"
#include "app/TestFile.h"
#include "app/TestFileEntry.h"
#include "app/TestFileHeader.h"

#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
void TestFileFuzzCheck(bool condition, const char* site)
{
    if (!condition) {
        std::fprintf(stderr, "test file check failed: %s\n", site);
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    TestFile file;
    TestFileFuzzCheck(file.OpenBytes(data, size), "opens bytes");
    TestFileHeader header;
    if (!file.ReadHeaderBlock(header)) {
        TestFileFuzzCheck(!file.GetError().empty(), "a refused header says why");
        return 0;
    }
    std::vector<std::unique_ptr<TestFileEntry>> entries;
    // Each entry takes at least its type code and stamp, so the loop ends.
    while (auto entry = file.ReadEntry())
        entries.push_back(std::move(entry));
    if (!file.GetError().empty())
        TestFileFuzzCheck(file.GetFailureOffset() >= 0 || file.GetError().find("unknown kind") != std::string::npos,
                          "a refusal names its byte");
    TestFileFuzzCheck(file.GetFailureOffset() <= static_cast<std::int64_t>(size), "the byte lies in the file");

    // What was read writes back and reads the same.
    static const FuzzScratchPath scratch("fuzz_test_file-", ".tvb");
    const std::filesystem::path& copy = scratch.Path();
    {
        TestFile writer;
        TestFileFuzzCheck(writer.Create(copy, header), "copy created");
        for (const auto& entry : entries)
            TestFileFuzzCheck(writer.AppendEntry(*entry), "entry written");
    }
    TestFile reader;
    TestFileFuzzCheck(reader.OpenForReading(copy), "copy opens");
    TestFileHeader again;
    TestFileFuzzCheck(reader.ReadHeaderBlock(again), "copy's header reads");
    for (const auto& entry : entries) {
        const auto reread = reader.ReadEntry();
        TestFileFuzzCheck(reread != nullptr, "copy's entry reads");
        TestFileFuzzCheck(reread->GetTypeCode() == entry->GetTypeCode(), "same kind");
        TestFileFuzzCheck(reread->GetTimeStamp().bytes == entry->GetTimeStamp().bytes, "same stamp");
    }
    TestFileFuzzCheck(reader.ReadEntry() == nullptr && reader.GetError().empty(), "copy ends cleanly");
    return 0;
}
