#pragma once

#include "app/GameDocument.h"
#include "foundation/FPForceIconSettingsReceiver.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// The document of every game the windowed program opens: the game document
// with what the desktop adds: the title shown for it, and the list of its
// map views with their display settings, which go to the profile when a view
// closes and are read back when the next game's view opens. Closing the
// last view asks whether to save before the game is left. The game plays a
// working copy of the player's file (the game writes into its database as
// it runs), so the title comes from the file the player chose.
class FPMapViewOptions;
class FPSubject;
class MapOffscreenCache;
class Win32GameViewFrame;
class Win32MapView;

class Win32GameDocument final : public GameDocument, public FPForceIconSettingsReceiver
{
public:
    Win32GameDocument();
    ~Win32GameDocument() override;

    // The file the player chose; the database may be a working copy of it.
    void SetPlayerPath(const std::filesystem::path& path) { m_playerPath = path; }
    const std::filesystem::path& GetPlayerPath() const noexcept { return m_playerPath; }

    // The file's name without its folder; a scenario's ".tvs" (any letter
    // case) is left off, a saved game keeps its extension. "Untitled" while
    // no file is open.
    std::string GetTitle() const;
    std::string GetWindowTitle() const { return GetTitle(); }

    // The title of a file of that path.
    static std::string TitleOf(const std::filesystem::path& path);

    static Win32GameDocument* GetCurrent() noexcept;

    // The tile cache lets the map go before the databases close.
    void Close() override;

    // The document's tile cache, shared by its views; made on first request.
    MapOffscreenCache& GetOffscreenCache();
    // At the game's start and when the ground of the current weather changes
    // (forced): the cache gets a new rasteriser maker and the map with the
    // patterns of that ground, its tile file, and the anti-alias setting.
    void ResetMapGraphics(bool force);
    // The frame of the document's map view (the frame factory of a game).
    Win32GameViewFrame* CreateGameViewFrame();
    Win32GameViewFrame* CreateViewFrame() { return CreateGameViewFrame(); }

    // A frame's view joins the document's views: the document hears the
    // frame's close question and the view's end, and the view takes the
    // display settings of the profile.
    void AddView(Win32GameViewFrame& frame);
    // The frame is going: its settings go to the profile and it leaves the list.
    void RemoveView(Win32GameViewFrame& frame);
    // Every view's settings to the profile, and the list emptied; frames of
    // no window of their own (a frame inside a window goes with it) are
    // destroyed.
    void CloseViews();
    // Every view repaints.
    void InvalidateViews();
    Win32MapView* GetFirstView() const;
    std::size_t GetViewCount() const noexcept { return m_views.size(); }

    // The display settings of the profile's "View Options" over a view's:
    // each key read with the view's value as default; a value out of its
    // range leaves the view's.
    void LoadViewOptions(FPMapViewOptions& options) const;
    static void SaveViewOptions(const FPMapViewOptions& options);

    // Whether a view may close: another view stays, or the player answers
    // the quit question No, or Yes and the game was saved.
    bool QuitRequest();
    // How Yes saves the game; true when it was saved.
    void SetSaveHandler(std::function<bool()> save) { m_save = std::move(save); }

    void Update(std::int32_t code, void* data) override;

    static constexpr std::int32_t kQuitRequestCode = 13001;
    static constexpr const char* kQuitQuestion = "This will quit the game - do you wish to save your game?";
    // The profile's keys of a view's display settings.
    static constexpr const char* kMilitarySymbolsKey = "Military Symbols";
    static constexpr const char* kGridKey = "Grid";
    static constexpr const char* kSymbolTypeKey = "Symbol Type";
    static constexpr const char* kAutoscaleKey = "Autoscale Force Icons";
    static constexpr const char* kExtendedInfoKey = "Extended Infor Force Icons";
    static constexpr const char* kFootprintStyleKey = "Force Footprint Style";
    static constexpr const char* kOverlayKey = "Overlay";

    // The map drawn smooth or not, for every view, kept in the profile.
    void SetAntialias(bool on);
    bool IsAntialias() const;

    // A view's force-icon choice, kept as the document's own (the current
    // document hears every view's).
    void SetUnitInfoMode(int mode) override { GameDocument::SetUnitInfoMode(mode); }
    void SetMilitarySymbols(bool on) override { GameDocument::SetMilitarySymbols(on); }
    void SetAutoscaleIcons(bool on) override { SetAutoscaleForceIcons(on); }
    void SetExtendedIconInfo(bool on) override { SetExtendedInfoForceIcons(on); }
    void SetFootprintStyle(int style) override { SetForceFootprintStyle(style); }
    void SetIconStyle(int style) override { SetForceIconStyle(style); }

    // The profile's anti-alias setting of the map ("View Options").
    static constexpr const char* kViewOptionsSection = "View Options";
    static constexpr const char* kAntialiasKey = "AntialiasMap";
    static bool IsAntialiasMap();
    // Stores the setting and redraws the map with it at once.
    void SetAntialiasMap(bool on);
    // The unit symbols' style of the game's view: 0 "Traditional", 1 "NATO
    // (APP-6)", 2 "2525C"; a value outside them reads as 0.
    static constexpr const char* kIconStyleKey = "Force Icon Style";
    static std::int32_t ReadIconStyle();

private:
    struct ViewEntry
    {
        Win32GameViewFrame* frame;
        Win32MapView* view;
        FPSubject* frameSubject;
        FPSubject* viewSubject;
    };
    void DropView(std::size_t index, bool save);

    std::vector<ViewEntry> m_views;
    std::function<bool()> m_save;
    std::filesystem::path m_playerPath;
    bool m_open = false;
    std::unique_ptr<MapOffscreenCache> m_offscreenCache;

    friend std::unique_ptr<Win32GameDocument> OpenScenarioForGame(const std::filesystem::path&,
                                                                  const std::filesystem::path&);
    friend std::unique_ptr<Win32GameDocument> OpenSavedGameForGame(const std::filesystem::path&,
                                                                   const std::filesystem::path&, std::int32_t);
};

// Opens a scenario for a new game into a new document: the database at
// path (the working copy of playerPath), checked, versions and all, with the
// steps written to the game log. Throws GameStartupException with the reason;
// the half-built document goes.
std::unique_ptr<Win32GameDocument> OpenScenarioForGame(const std::filesystem::path& path,
                                                       const std::filesystem::path& playerPath);
// Opens a saved game of that many human players (1 single-player, 2 two-player).
std::unique_ptr<Win32GameDocument> OpenSavedGameForGame(const std::filesystem::path& path,
                                                        const std::filesystem::path& playerPath,
                                                        std::int32_t humanPlayers);
