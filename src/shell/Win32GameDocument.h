#pragma once

#include "app/GameDocument.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

// The document of every game the windowed program opens: the game document
// with what the desktop adds, the title shown for it. The game plays a
// working copy of the player's file (the game writes into its database as
// it runs), so the title comes from the file the player chose.
class MapOffscreenCache;
class Win32GameViewFrame;

class Win32GameDocument final : public GameDocument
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
