/*
 * Checks the log against real files in a temporary folder: opening empties an old log, lines
 * arrive whole and at once, and a symbolic link at the log's path makes Open fail. The first two
 * tests read the file back with ReadLines while the log is still open, so a line held back in a
 * buffer would show up as missing.
 */
#include "app/GameLog.h"

#include "platform/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

namespace
{
std::vector<std::string> ReadLines(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

TEST(GameLogTest, ANewRunStartsWithAnEmptyLogAndLinesAreThereAtOnce)
{
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "Game.log";
    {
        GameLog log;
        ASSERT_TRUE(log.Open(path));
        log.WriteLine("[STARTUP] first run");
    }
    GameLog log;
    ASSERT_TRUE(log.Open(path));
    log.WriteLine("[STARTUP] second run");
    EXPECT_EQ(ReadLines(path), std::vector<std::string>{"[STARTUP] second run"});
}

TEST(GameLogTest, TwoThreadsWriteWholeLines)
{
    TempFolder folder;
    const std::filesystem::path path = folder.Path() / "Game.log";
    GameLog log;
    ASSERT_TRUE(log.Open(path));
    const std::string a(300, 'a');
    const std::string b(300, 'b');
    std::thread first([&] { for (int i = 0; i < 200; ++i) log.WriteLine(a); });
    std::thread second([&] { for (int i = 0; i < 200; ++i) log.WriteLine(b); });
    first.join();
    second.join();
    const std::vector<std::string> lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 400u);
    // The order in which the two threads get their turns is not fixed, so only the content is
    // checked: a torn line would mix the letters or miss the length of 300.
    for (const std::string& line : lines)
        EXPECT_TRUE(line == a || line == b);
}

TEST(GameLogTest, ALinkInThePlaceOfTheLogIsNotFollowed)
{
    TempFolder folder;
    const std::filesystem::path victim = folder.Path() / "victim";
    std::ofstream(victim) << "keep\n";
    std::filesystem::create_symlink(victim, folder.Path() / "Game.log");
    GameLog log;
    EXPECT_FALSE(log.Open(folder.Path() / "Game.log"));
    log.WriteLine("dropped");
    EXPECT_EQ(ReadLines(victim), std::vector<std::string>{"keep"});
}
} // namespace
