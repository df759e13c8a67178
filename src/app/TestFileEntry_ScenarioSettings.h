/*
 * Declares the entry for a game's settings as plain public fields, which the owner fills before
 * Write or reads after Read.
 */
#pragma once

#include "app/TestFileEntry.h"

// The settings a tested game was started with.
class TestFileEntry_ScenarioSettings : public TestFileEntry {
public:
    static constexpr std::int32_t kTypeCode = 4;
    static constexpr std::int32_t kSinglePlayer = 1;

    struct SideSettings
    {
        std::string name;
        std::string reinforcements;
        std::string supply;
    };

    TestFileEntry_ScenarioSettings() = default;
    ~TestFileEntry_ScenarioSettings() override;

    std::int32_t Read(TestFile& file) override;
    void Write(TestFile& file) const override;
    std::int32_t GetTypeCode() const override { return kTypeCode; }
    void Print(std::FILE* text, const std::filesystem::path& folder) const override;

    std::string scenarioFile;
    std::string scenarioName;
    std::string weatherSetting;
    std::int32_t gameKind = kSinglePlayer;
    // sidePlayed is an index into this array, so just 0 and 1 name a side.
    SideSettings sides[2];
    std::int32_t sidePlayed = 0;
};
