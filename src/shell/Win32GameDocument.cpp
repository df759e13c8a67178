#include "shell/Win32GameDocument.h"

#include "mapview/Win32MapView.h"

#include <QApplication>

#include "anim/Win32GameView.h"
#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "events/ScenWeatherRegion.h"
#include "foundation/FPMapViewOptions.h"
#include "map/Map.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapDrawFactory.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cctype>
#include <mutex>

Win32GameDocument::Win32GameDocument() = default;

Win32GameDocument::~Win32GameDocument()
{
    EndGame();
    if (m_offscreenCache)
        m_offscreenCache->SetMap(nullptr, false, MapOffscreenCache::kDefaultGround);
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

void Win32GameDocument::Close()
{
    if (m_offscreenCache)
        m_offscreenCache->SetMap(nullptr, false, MapOffscreenCache::kDefaultGround);
    GameDocument::Close();
}

MapOffscreenCache& Win32GameDocument::GetOffscreenCache()
{
    if (!m_offscreenCache)
        m_offscreenCache = std::make_unique<MapOffscreenCache>();
    return *m_offscreenCache;
}

void Win32GameDocument::ResetMapGraphics(bool force)
{
    std::int32_t ground = 0;
    {
        // The weather is the simulation's: read under its lock.
        GameEventThread* thread = GetEventThread();
        std::unique_lock<std::mutex> lock;
        if (thread != nullptr)
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        ScenScenario* scenario = GetScenario();
        const ScenWeatherRegion* weather = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
        if (weather != nullptr)
            ground = weather->GetCurrentGroundType();
    }
    MapOffscreenCache& cache = GetOffscreenCache();
    cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
    cache.SetMap(GetMap(), true, MapOffscreenCache::GetGroundName(ground), force);
    cache.SetAntialias(IsAntialiasMap());
}

bool Win32GameDocument::IsAntialiasMap()
{
    return FPSettingsStore::Get().GetInt(kViewOptionsSection, kAntialiasKey).value_or(1) != 0;
}

void Win32GameDocument::SetAntialiasMap(bool on)
{
    FPSettingsStore::Get().PutInt(kViewOptionsSection, kAntialiasKey, on ? 1 : 0);
    GetOffscreenCache().SetAntialias(on);
    // Every view of the map shows the new setting at once.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<Win32MapView*>(widget))
            view->Invalidate();
}

std::int32_t Win32GameDocument::ReadIconStyle()
{
    const std::int32_t style = FPSettingsStore::Get().GetInt(kViewOptionsSection, kIconStyleKey).value_or(0);
    return style >= 0 && style < FPMapViewOptions::kIconStyleCount ? style : 0;
}

Win32GameViewFrame* Win32GameDocument::CreateGameViewFrame()
{
    return new Win32GameViewFrame(GetTitle(), &GetOffscreenCache(), [this](FPMapViewOptions* options) {
        if (options != nullptr && ReadIconStyle() != options->GetIconStyle())
            options->SetIconStyle(ReadIconStyle());
        auto* view = new Win32GameView(options);
        view->SetGameDocument(this, &GetOffscreenCache());
        return view;
    });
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
    // A scenario that cannot be played is refused with every reason.
    document->ReportValidation();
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
