/*
 * Declares the entry that records one event as a code and a number whose meaning depends on the
 * code. The codes are stored in the file as a byte, so renumbering them would change what existing
 * files say.
 */
#pragma once

#include "app/TestFileEntry.h"

// A happening of the game: an event code and one number.
class TestFileEntry_Event : public TestFileEntry {
public:
    static constexpr std::int32_t kTypeCode = 3;

    // Event codes.
    static constexpr std::uint8_t kNoEvent = 0;
    static constexpr std::uint8_t kScenarioCompleted = 1;  // data: the result, 0 to 4
    static constexpr std::uint8_t kScenarioStopped = 2;
    static constexpr std::uint8_t kEditorStarted = 3;
    static constexpr std::uint8_t kEditorStopped = 4;

    TestFileEntry_Event() = default;
    TestFileEntry_Event(std::uint8_t code, std::int32_t data) : m_code(code), m_data(data) {}
    ~TestFileEntry_Event() override;

    std::int32_t Read(TestFile& file) override;
    void Write(TestFile& file) const override;
    std::int32_t GetTypeCode() const override { return kTypeCode; }
    void Print(std::FILE* text, const std::filesystem::path& folder) const override;

    std::uint8_t GetCode() const { return m_code; }
    std::int32_t GetData() const { return m_data; }

private:
    // A default-made entry holds kNoEvent until Read fills it.
    std::uint8_t m_code = 0;
    std::int32_t m_data = 0;
};
