#include "shell/Win32GameDocument.h"

#include "app/GameLog.h"

#include <algorithm>
#include <cctype>

Win32GameDocument::Win32GameDocument() = default;

Win32GameDocument::~Win32GameDocument()
{
    EndGame();
}

std::string Win32GameDocument::TitleOf(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    if (name.size() >= 4) {
        std::string extension = name.substr(name.size() - 4);
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".tvs")
            name.resize(name.size() - 4);
    }
    return name;
}

std::string Win32GameDocument::GetTitle() const
{
    if (!m_open)
        return "Untitled";
    return TitleOf(m_playerPath);
}

Win32GameDocument* Win32GameDocument::GetCurrent() noexcept
{
    return dynamic_cast<Win32GameDocument*>(GameDocument::GetCurrentGame());
}

std::unique_ptr<Win32GameDocument> OpenScenarioForGame(const std::filesystem::path& path,
                                                       const std::filesystem::path& playerPath)
{
    auto document = std::make_unique<Win32GameDocument>();
    document->SetPlayerPath(playerPath);
    GameLog& log = GetGameLog();
    // Opening checks the header and the versions. A scenario may name the
    // commands its author meant for a person: the start then keeps them.
    document->OpenForPlay(path);
    log.WriteLine("[STARTUP] Scenario \"" + playerPath.string() + "\" successfully opened");
    log.WriteLine("[STARTUP] Estab and Map files opened");
    document->m_open = true;
    return document;
}

std::unique_ptr<Win32GameDocument> OpenSavedGameForGame(const std::filesystem::path& path,
                                                        const std::filesystem::path& playerPath,
                                                        std::int32_t humanPlayers)
{
    auto document = std::make_unique<Win32GameDocument>();
    document->SetPlayerPath(playerPath);
    document->OpenForPlay(path);
    document->CheckFileKind(humanPlayers);
    document->m_open = true;
    return document;
}
