/*
 * Declares the test file entry that carries one free text. The text is set by the constructor or
 * by Read and is otherwise only looked at.
 */
#pragma once

#include "app/TestFileEntry.h"

// A tester's comment.
class TestFileEntry_Comment : public TestFileEntry {
public:
    // Returned by GetTypeCode; differs from the codes of the other entry kinds.
    static constexpr std::int32_t kTypeCode = 1;

    TestFileEntry_Comment() = default;
    explicit TestFileEntry_Comment(std::string comment) : m_comment(std::move(comment)) {}
    ~TestFileEntry_Comment() override;

    std::int32_t Read(TestFile& file) override;
    void Write(TestFile& file) const override;
    std::int32_t GetTypeCode() const override { return kTypeCode; }
    void Print(std::FILE* text, const std::filesystem::path& folder) const override;

    const std::string& GetComment() const { return m_comment; }

private:
    std::string m_comment;
};
