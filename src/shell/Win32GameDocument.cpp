/*
 * Gives a running game its desktop side: it opens the database, owns the tile cache the views
 * share, and observes every frame and view in its list. A frame joins through AddView, which loads
 * the profile's display settings, and leaves through DropView, which can write them back. Update
 * turns a frame's close question and a subject's destruction into changes of that same list. The
 * cache refers to the game's map, so it has to let the map go before the game document closes.
 */
#include "shell/Win32GameDocument.h"

#include "mapview/Win32MapView.h"

#include <QApplication>

#include "anim/Win32GameView.h"
#include "app/GameEventThread.h"
#include "app/GameLog.h"
#include "events/ScenWeatherRegion.h"
#include "foundation/FPAskSave.h"
#include "foundation/FPMapViewOptions.h"
#include "map/Map.h"
#include "mapview/MapOffscreenCache.h"
#include "mapview/MapViewNotifier.h"
#include "mapview/Win32GameViewFrame.h"
#include "mapview/Win32MapDrawFactory.h"
#include "mapview/Win32MapView.h"
#include "platform/FPSettingsStore.h"
#include "scenario/ScenScenario.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

// The provider captures nothing and looks up the current game on each call, so it stays valid
// after this document is gone and answers null when no document of this kind is current.
Win32GameDocument::Win32GameDocument()
{
    // The views' force-icon choices reach the current game's document.
    FPForceIconSettingsReceiver::SetProvider([]() -> FPForceIconSettingsReceiver* { return GetCurrent(); });
}

// The views are dropped without saving, from the back so that an erase moves no other entry.
// DropView also detaches this document, so no subject keeps a pointer to a destroyed observer.
Win32GameDocument::~Win32GameDocument()
{
    // The views outlive the document only as windows of their own.
    while (!m_views.empty())
        DropView(m_views.size() - 1, false);
    // The game ends while the cache still has its map. The cache is a member and outlives this
    // body, so the map is taken from it explicitly.
    EndGame();
    if (m_offscreenCache)
        m_offscreenCache->SetMap(nullptr, false, MapOffscreenCache::kDefaultGround);
}

std::string Win32GameDocument::TitleOf(const std::filesystem::path& path)
{
    std::string name = path.filename().string();
    // The length test guards the subtraction below: for a shorter name size() - 4 would wrap round
    // and substr would throw. "Battle.TVS" becomes "Battle", while "Battle.sav" is returned whole.
    if (name.size() >= 4) {
        std::string extension = name.substr(name.size() - 4);
        // Only the copy of the extension is lowered, so the title keeps its letter case. The
        // lambda takes unsigned char because tolower is undefined for negative values, which a
        // plain char outside ASCII can have.
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".tvs")
            name.resize(name.size() - 4);
    }
    return name;
}

std::string Win32GameDocument::GetTitle() const
{
    // The open flag decides, not the path: the path is set before opening begins, the flag only
    // once opening has succeeded.
    if (!m_open)
        return "Untitled";
    return TitleOf(m_playerPath);
}

Win32GameDocument* Win32GameDocument::GetCurrent() noexcept
{
    // Null both when there is no current game and when the current document is of another kind.
    return dynamic_cast<Win32GameDocument*>(GameDocument::GetCurrentGame());
}

void Win32GameDocument::Close()
{
    // A document that has drawn nothing has no cache, and closing does not make one.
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
        // Without an event thread the lock stays empty and owns nothing. The enclosing block ends
        // the lock before the cache is touched, so the simulation waits only for the read and not
        // for the map to be set up.
        std::unique_lock<std::mutex> lock;
        if (thread != nullptr)
            lock = std::unique_lock<std::mutex>(thread->GetStateLock());
        ScenScenario* scenario = GetScenario();
        // With no scenario or no weather region the ground stays 0.
        const ScenWeatherRegion* weather = scenario != nullptr ? scenario->GetWeatherRegion().Get() : nullptr;
        if (weather != nullptr)
            ground = weather->GetCurrentGroundType();
    }
    MapOffscreenCache& cache = GetOffscreenCache();
    cache.SetDrawFactory(std::make_unique<Win32MapDrawFactory>());
    cache.SetMap(GetMap(), true, MapOffscreenCache::GetGroundName(ground), force);
    // The profile's value replaces whatever the cache was using.
    cache.SetAntialias(IsAntialiasMap());
}

// A missing key counts as on, and so does any value other than 0.
bool Win32GameDocument::IsAntialiasMap()
{
    return FPSettingsStore::Get().GetInt(kViewOptionsSection, kAntialiasKey).value_or(1) != 0;
}

void Win32GameDocument::SetAntialiasMap(bool on)
{
    // The profile is written first, so that a later ResetMapGraphics reads the same value back.
    // Unlike SetAntialias, which repaints the views in the document's list, this searches all
    // widgets of the application and so also reaches map views that never joined the list.
    FPSettingsStore::Get().PutInt(kViewOptionsSection, kAntialiasKey, on ? 1 : 0);
    GetOffscreenCache().SetAntialias(on);
    // Every view of the map shows the new setting at once.
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* view = dynamic_cast<Win32MapView*>(widget))
            view->Invalidate();
}

std::int32_t Win32GameDocument::ReadIconStyle()
{
    // The stored number is checked before use because the profile may hold anything: 2 is kept,
    // while -1 or 3 reads as 0.
    const std::int32_t style = FPSettingsStore::Get().GetInt(kViewOptionsSection, kIconStyleKey).value_or(0);
    return style >= 0 && style < FPMapViewOptions::kIconStyleCount ? style : 0;
}

Win32GameViewFrame* Win32GameDocument::CreateGameViewFrame()
{
    // The frame gets a maker instead of a finished view. The lambda captures this document, which
    // therefore has to outlive every frame that can still call it.
    return new Win32GameViewFrame(GetTitle(), &GetOffscreenCache(), [this](FPMapViewOptions* options) {
        // The profile's style is set before the view is built on these options, and only when it
        // differs from the one they hold.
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
    // The log names the file the player chose, not the one opened at path.
    log.WriteLine("[STARTUP] Scenario \"" + playerPath.string() + "\" successfully opened");
    log.WriteLine("[STARTUP] Estab and Map files opened");
    // Reached only if nothing above threw; from here GetTitle shows the player's file name.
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
    // A saved game is checked against the number of human players, where a new scenario goes
    // through ReportValidation.
    document->CheckFileKind(humanPlayers);
    document->m_open = true;
    return document;
}

void Win32GameDocument::AddView(Win32GameViewFrame& frame)
{
    // A frame already listed is left alone; a second entry would attach the document twice and
    // keep the frame listed after one RemoveView.
    for (const ViewEntry& entry : m_views)
        if (entry.frame == &frame)
            return;
    Win32MapView* view = frame.GetView();
    // The subject pointers are taken now, while both objects are whole. Update later compares them
    // with the address of a destroyed subject, and a base pointer need not equal the address of
    // the frame or view itself.
    ViewEntry entry{&frame, view, static_cast<FPSubject*>(&frame),
                    view != nullptr ? static_cast<FPSubject*>(view) : nullptr};
    m_views.push_back(entry);
    entry.frameSubject->Attach(this);
    if (entry.viewSubject != nullptr)
        entry.viewSubject->Attach(this);
    LoadViewOptions(frame.GetOptions());
}

void Win32GameDocument::DropView(std::size_t index, bool save)
{
    // The entry is copied and erased before anything else happens, so a call that comes back while
    // saving or detaching finds the list already without it. The index must be valid.
    const ViewEntry entry = m_views[index];
    m_views.erase(m_views.begin() + static_cast<std::ptrdiff_t>(index));
    if (save)
        SaveViewOptions(entry.frame->GetOptions());
    // Detach is called only where the document is still attached.
    if (entry.frameSubject != nullptr && entry.frameSubject->IsAttached(this))
        entry.frameSubject->Detach(this);
    if (entry.viewSubject != nullptr && entry.viewSubject->IsAttached(this))
        entry.viewSubject->Detach(this);
}

void Win32GameDocument::RemoveView(Win32GameViewFrame& frame)
{
    // A frame that is not listed changes nothing. The return after the drop matters, since the
    // erase has shifted the entries behind index i.
    for (std::size_t i = 0; i < m_views.size(); ++i)
        if (m_views[i].frame == &frame) {
            DropView(i, true);
            return;
        }
}

void Win32GameDocument::CloseViews()
{
    while (!m_views.empty()) {
        // The frame is remembered because DropView erases the entry that holds it. Each pass
        // shortens the list by one, so the front is the next view until none is left.
        Win32GameViewFrame* frame = m_views.front().frame;
        DropView(0, true);
        // The document is already detached here, so the deletion does not come back to Update
        // through this frame.
        if (frame->parentWidget() == nullptr)
            delete frame;
    }
}

void Win32GameDocument::InvalidateViews()
{
    for (const ViewEntry& entry : m_views)
        if (entry.view != nullptr)
            entry.view->Invalidate();
}

Win32MapView* Win32GameDocument::GetFirstView() const
{
    // Also null when the first frame had no view at the time it was added.
    return m_views.empty() ? nullptr : m_views.front().view;
}

namespace
{
// A switch of the profile: 0 or 1, else the default.
bool ViewOptionSwitch(const char* key, bool current)
{
    const std::optional<std::int32_t> value =
        FPSettingsStore::Get().GetInt(Win32GameDocument::kViewOptionsSection, key);
    // A missing key, or a stored value such as 7, keeps the view's present setting.
    if (!value || (*value != 0 && *value != 1))
        return current;
    return *value == 1;
}

// A choice of the profile: one the list names, else the default.
std::int32_t ViewOptionChoice(const char* key, std::int32_t current, const char* (*label)(int))
{
    const std::optional<std::int32_t> value =
        FPSettingsStore::Get().GetInt(Win32GameDocument::kViewOptionsSection, key);
    // The label function doubles as the range check: an empty label means the number names no
    // choice. It has to return a string for every number, since its first character is read here.
    if (!value || *label(*value) == '\0')
        return current;
    return *value;
}
} // namespace

void Win32GameDocument::LoadViewOptions(FPMapViewOptions& options) const
{
    // Switches that can only be toggled are compared first; toggling without the test would turn
    // off a setting that the profile and the view both have on.
    if (ViewOptionSwitch(kMilitarySymbolsKey, options.IsMilitarySymbols()) != options.IsMilitarySymbols())
        options.ToggleMilitarySymbols();
    if (const bool grid = ViewOptionSwitch(kGridKey, options.GetSwitch(FPMapViewOptions::kGridSwitch));
        grid != options.GetSwitch(FPMapViewOptions::kGridSwitch))
        options.SetSwitch(FPMapViewOptions::kGridSwitch, grid);
    if (const std::int32_t mode =
            ViewOptionChoice(kSymbolTypeKey, options.GetUnitInfoMode(), &FPMapViewOptions::GetUnitInfoModeLabel);
        mode != options.GetUnitInfoMode())
        options.SetUnitInfoMode(mode);
    // Only a game document reads it: an editor's views never autoscale.
    const bool autoscale = ViewOptionSwitch(kAutoscaleKey, options.IsAutoscaleIcons()) && !IsEditor();
    // In an editor the wanted value is off whatever the profile says, so a view that has autoscale
    // on loses it here.
    if (autoscale != options.IsAutoscaleIcons())
        options.ToggleAutoscaleIcons();
    if (ViewOptionSwitch(kExtendedInfoKey, options.IsExtendedIconInfo()) != options.IsExtendedIconInfo())
        options.ToggleExtendedIconInfo();
    if (const std::int32_t style = ViewOptionChoice(kFootprintStyleKey, options.GetFootprintStyle(),
                                                    &FPMapViewOptions::GetFootprintStyleLabel);
        style != options.GetFootprintStyle())
        options.SetFootprintStyle(style);
    if (const std::int32_t style =
            ViewOptionChoice(kIconStyleKey, options.GetIconStyle(), &FPMapViewOptions::GetIconStyleLabel);
        style != options.GetIconStyle())
        options.SetIconStyle(style);
    if (const std::int32_t overlay =
            ViewOptionChoice(kOverlayKey, options.GetOverlay(), &FPMapViewOptions::GetOverlayLabel);
        overlay != options.GetOverlay())
        options.SetOverlay(overlay);
    // Sent once, after all settings are in place, and also when none of them changed.
    MapViewNotifier::Get().Notify(MapViewNotifier::kDisplayOptionChanged, GetFirstView());
}

// Switches are written as 0 or 1, the two values ViewOptionSwitch accepts. All views share one set
// of keys, so the view saved last decides what the next one loads.
void Win32GameDocument::SaveViewOptions(const FPMapViewOptions& options)
{
    FPSettingsStore& store = FPSettingsStore::Get();
    store.PutInt(kViewOptionsSection, kMilitarySymbolsKey, options.IsMilitarySymbols() ? 1 : 0);
    store.PutInt(kViewOptionsSection, kGridKey, options.GetSwitch(FPMapViewOptions::kGridSwitch) ? 1 : 0);
    store.PutInt(kViewOptionsSection, kSymbolTypeKey, options.GetUnitInfoMode());
    store.PutInt(kViewOptionsSection, kAutoscaleKey, options.IsAutoscaleIcons() ? 1 : 0);
    store.PutInt(kViewOptionsSection, kExtendedInfoKey, options.IsExtendedIconInfo() ? 1 : 0);
    store.PutInt(kViewOptionsSection, kFootprintStyleKey, options.GetFootprintStyle());
    store.PutInt(kViewOptionsSection, kIconStyleKey, options.GetIconStyle());
    store.PutInt(kViewOptionsSection, kOverlayKey, options.GetOverlay());
}

bool Win32GameDocument::QuitRequest()
{
    if (m_views.size() >= 2)
        return true;
    // Starting from Cancel keeps the view open unless the question stores another answer.
    int answer = FPAskSave::kCancel;
    FPAskSave ask(kQuitQuestion, &answer);
    if (answer == FPAskSave::kNo)
        return true;
    // Without a save handler Yes counts as not saved, and the view stays.
    if (answer == FPAskSave::kYes)
        // Yes means the game is kept: the view closes only once it is saved.
        return m_save && m_save();
    return false;
}

void Win32GameDocument::Update(std::int32_t code, void* data)
{
    // The code decides what data points to: a CloseQuery here, the address of a subject for a
    // destruction.
    if (code == kQuitRequestCode) {
        auto* query = static_cast<Win32MapViewFrame::CloseQuery*>(data);
        if (query == nullptr)
            return;
        // A query that was already refused stays refused, and the player is not asked.
        if (query->allow)
            query->allow = QuitRequest();
        // A frame that closes takes its settings with it to the profile.
        if (query->allow)
            for (std::size_t i = 0; i < m_views.size(); ++i)
                if (static_cast<Win32MapViewFrame*>(m_views[i].frame) == query->frame) {
                    DropView(i, true);
                    break;
                }
        // The close question ends here and does not reach the base class, while a destruction is
        // passed on to it.
        return;
    }
    if (code == kFPSubjectDestroyedCode) {
        // A view or frame that goes unannounced leaves the list; its settings
        // went with it.
        for (std::size_t i = 0; i < m_views.size(); ++i)
            if (m_views[i].viewSubject == data || m_views[i].frameSubject == data) {
                m_views[i].frameSubject = m_views[i].frameSubject == data ? nullptr : m_views[i].frameSubject;
                m_views[i].viewSubject = m_views[i].viewSubject == data ? nullptr : m_views[i].viewSubject;
                m_views.erase(m_views.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
    }
    GameDocument::Update(code, data);
}

void Win32GameDocument::SetAntialias(bool on)
{
    FPSettingsStore::Get().PutInt(kViewOptionsSection, kAntialiasKey, on ? 1 : 0);
    GetOffscreenCache().SetAntialias(on);
    InvalidateViews();
}

// Reports what the cache draws with and makes no cache to find out: before the first request the
// answer is false, whatever the profile holds.
bool Win32GameDocument::IsAntialias() const
{
    return m_offscreenCache != nullptr && m_offscreenCache->IsAntialias();
}
