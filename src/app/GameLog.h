#pragma once

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>

// The game's one log file, "Logs/Game.log" in the player's data folder. Each
// run starts it empty. Lines are written whole under the log's own lock, so
// the start-up code and the network's set-up may write from different
// threads; every line is flushed before WriteLine returns.
class GameLog
{
public:
    GameLog() = default;
    ~GameLog();
    GameLog(const GameLog&) = delete;
    GameLog& operator=(const GameLog&) = delete;

    // Creates (or empties) the file. A link in its place is refused rather
    // than followed. False, with the log closed, when it cannot be opened.
    bool Open(const std::filesystem::path& path);
    void Close();
    bool IsOpen() const;
    std::filesystem::path GetPath() const;

    // Appends the text and a line end. Lines written while the log is closed
    // are dropped: a log that cannot be written never stops a game.
    void WriteLine(std::string_view text);

private:
    mutable std::mutex m_mutex;
    int m_fd = -1;
    std::filesystem::path m_path;
};

// The process's game log, opened on first use under the data folder's "Logs".
GameLog& GetGameLog();
