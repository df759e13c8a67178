#pragma once

#include "app/TestFileEntry.h"

#include <vector>

// A tester's bug report: a number, a description and, when there was one,
// the game recording (kept plain in memory, scrambled in the file).
class TestFileEntry_Bug : public TestFileEntry {
public:
    static constexpr std::int32_t kTypeCode = 2;
    static constexpr std::int32_t kMaxExportNumber = 10000;

    TestFileEntry_Bug() = default;
    TestFileEntry_Bug(std::uint8_t number, std::string information, std::vector<std::uint8_t> recording)
        : m_number(number), m_information(std::move(information)), m_recording(std::move(recording))
    {
    }
    ~TestFileEntry_Bug() override;

    std::int32_t Read(TestFile& file) override;
    void Write(TestFile& file) const override;
    std::int32_t GetTypeCode() const override { return kTypeCode; }
    void Print(std::FILE* text, const std::filesystem::path& folder) const override;

    std::uint8_t GetNumber() const { return m_number; }
    const std::string& GetInformation() const { return m_information; }
    const std::vector<std::uint8_t>& GetRecording() const { return m_recording; }

    // Writes the recording into the folder under the first free numbered name
    // (created exclusively, no link followed); the name, or empty when every
    // number failed.
    std::string ExportRecording(const std::filesystem::path& folder) const;

private:
    std::uint8_t m_number = 0;
    std::string m_information;
    std::vector<std::uint8_t> m_recording;
};
