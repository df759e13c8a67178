/*
 * Writes lines to a log file through a raw descriptor, under one mutex that guards both the
 * descriptor and the path. A negative descriptor means closed, and lines that come then are
 * dropped. GetGameLog opens the shared log the first time it is called.
 */
#include "app/GameLog.h"

#include "foundation/FPContentFolders.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

GameLog::~GameLog()
{
    Close();
}

bool GameLog::Open(const std::filesystem::path& path)
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    m_path = m_fd >= 0 ? path : std::filesystem::path();
    return m_fd >= 0;
}

void GameLog::Close()
{
    std::lock_guard lock(m_mutex);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

bool GameLog::IsOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_fd >= 0;
}

std::filesystem::path GameLog::GetPath() const
{
    std::lock_guard lock(m_mutex);
    return m_path;
}

void GameLog::WriteLine(std::string_view text)
{
    // Text and line end share one buffer, and the lock is held until it is written out, so lines
    // from two threads cannot mix.
    std::string line(text);
    line.push_back('\n');
    std::lock_guard lock(m_mutex);
    if (m_fd < 0)
        return;
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(m_fd, data, left);
        if (written < 0) {
            // A signal is no failure: the same bytes are tried again.
            if (errno == EINTR)
                continue;
            return;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

GameLog& GetGameLog()
{
    static GameLog s_gameLog;
    static std::once_flag s_gameLogOpened;
    std::call_once(s_gameLogOpened, [] {
        std::error_code ignored;
        const std::filesystem::path folder = FPContentFolders::GetFolder(FPContentFolders::kLogsFolder);
        std::filesystem::create_directories(folder, ignored);
        s_gameLog.Open(folder / "Game.log");
    });
    return s_gameLog;
}
