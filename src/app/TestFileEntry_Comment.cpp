/*
 * Stores a tester's comment as one string behind the base entry's own data and prints it under a
 * heading. Read and Write must keep that order, base part first, to stay compatible.
 */
#include "app/TestFileEntry_Comment.h"

#include "app/TestFile.h"

TestFileEntry_Comment::~TestFileEntry_Comment() = default;

std::int32_t TestFileEntry_Comment::Read(TestFile& file)
{
    TestFileEntry::Read(file);
    file.ReadString(m_comment);
    return TestFile::kReadComplete;
}

void TestFileEntry_Comment::Write(TestFile& file) const
{
    TestFileEntry::Write(file);
    file.WriteString(m_comment);
}

void TestFileEntry_Comment::Print(std::FILE* text, const std::filesystem::path& folder) const
{
    TestFileEntry::Print(text, folder);
    std::fprintf(text, "User comment:\n\n");
    std::fprintf(text, "%s\n", m_comment.c_str());
}
