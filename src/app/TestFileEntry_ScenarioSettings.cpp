/*
 * Saves, restores and prints the settings of a tested game. The fields go through the file in one
 * fixed sequence with no names or tags, so Read and Write must list them in the same order.
 */
#include "app/TestFileEntry_ScenarioSettings.h"

#include "app/TestFile.h"

TestFileEntry_ScenarioSettings::~TestFileEntry_ScenarioSettings() = default;

std::int32_t TestFileEntry_ScenarioSettings::Read(TestFile& file)
{
    TestFileEntry::Read(file);
    file.ReadString(scenarioFile);
    file.ReadString(scenarioName);
    file.ReadString(weatherSetting);
    file.ReadInt32(gameKind);
    // The file holds no count of sides. The size of the array decides how many groups of three
    // strings are read, so changing it changes the file layout.
    for (SideSettings& side : sides) {
        file.ReadString(side.name);
        file.ReadString(side.reinforcements);
        file.ReadString(side.supply);
    }
    file.ReadInt32(sidePlayed);
    return TestFile::kReadComplete;
}

void TestFileEntry_ScenarioSettings::Write(TestFile& file) const
{
    TestFileEntry::Write(file);
    file.WriteString(scenarioFile);
    file.WriteString(scenarioName);
    file.WriteString(weatherSetting);
    file.WriteInt32(gameKind);
    for (const SideSettings& side : sides) {
        file.WriteString(side.name);
        file.WriteString(side.reinforcements);
        file.WriteString(side.supply);
    }
    file.WriteInt32(sidePlayed);
}

void TestFileEntry_ScenarioSettings::Print(std::FILE* text, const std::filesystem::path& folder) const
{
    TestFileEntry::Print(text, folder);
    std::fprintf(text, "Scenario Settings:\n");
    // Any value other than kSinglePlayer, even an unknown one from a file, is printed as
    // multiplayer.
    std::fprintf(text, "   Type of game: %s\n", gameKind == kSinglePlayer ? "single player" : "multiplayer");
    std::fprintf(text, "   Scenario File: %s\n", scenarioFile.c_str());
    std::fprintf(text, "   Scenario Name: %s\n", scenarioName.c_str());
    std::fprintf(text, "   Weather Setting: %s\n", weatherSetting.c_str());
    // An index from a damaged file names no side.
    const char* played = sidePlayed == 0 || sidePlayed == 1 ? sides[sidePlayed].name.c_str() : "";
    // With sidePlayed 1 this is the name of the second side; with 2 the line ends after the label.
    std::fprintf(text, "   Played as: %s\n", played);
    for (const SideSettings& side : sides) {
        std::fprintf(text, "   %s options:\n", side.name.c_str());
        std::fprintf(text, "      Reinforcements: %s\n", side.reinforcements.c_str());
        std::fprintf(text, "      Supply: %s\n", side.supply.c_str());
    }
}
