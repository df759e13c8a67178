#pragma once

#include "foundation/FPFileIdentity.h"
#include "foundation/FPSubject.h"
#include "scenario/ScenVersions.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CPodDatabase;
class EstabPodDatabase;
class Map;
class MapPodDatabase;
class ScenPodDatabase;
class ScenScenario;

// The document that holds an open scenario or saved game: the scenario
// database, the establishment database its records refer into and the map
// database. There is at most one current document; records that refer into
// the establishment database resolve their references through it. An editing
// document lets the records tell the editor's panes of changes that a running
// game does not announce.
class ScenarioDocument : public FPSubject
{
public:
    enum class Kind
    {
        Game,
        Editor,
    };

    static constexpr std::int32_t kPlanChangedCode = 9002;
    static constexpr std::int32_t kResetCode = 345101;
    static constexpr std::int32_t kSymbolTypeCode = 345102;
    static constexpr std::int32_t kAutoscaleCode = 345103;
    static constexpr std::int32_t kExtendedInfoCode = 345104;
    static constexpr std::int32_t kFootprintStyleCode = 345105;
    static constexpr std::int32_t kIconStyleCode = 345106;
    // Saved games are written in the newest form, so they keep every member
    // the game stores; a fixed number here fell behind the form and lost the
    // members added after it.
    static constexpr std::int32_t kSavedDataVersion = ScenVersions::kScenVersionCurrent;
    static constexpr std::int32_t kSavedNodeDataSize = 128;
    static constexpr const char* kProductName = "Tarvex 2";
    // What the files a game is made with are to it, as their identities name them.
    static constexpr const char* kEstablishmentFileRole = "establishment";
    static constexpr const char* kMapFileRole = "map";

    struct ForceSymbolSettings
    {
        bool militarySymbols = true;
        std::int32_t unitInfoMode = 3;
        bool autoscaleForceIcons = false;
        bool extendedInfoForceIcons = false;
        std::int32_t forceIconStyle = 0;
        std::int32_t forceFootprintStyle = 0;
    };

    // Becomes the current document.
    explicit ScenarioDocument(Kind kind = Kind::Game);
    // Stops being the current document, then closes the databases, the
    // scenario database last.
    ~ScenarioDocument() override;
    ScenarioDocument(const ScenarioDocument&) = delete;
    ScenarioDocument& operator=(const ScenarioDocument&) = delete;

    static ScenarioDocument* GetCurrent() noexcept;

    Kind GetKind() const noexcept { return m_kind; }
    bool IsEditor() const noexcept { return m_kind == Kind::Editor; }
    bool IsGame() const noexcept { return m_kind == Kind::Game; }

    // The establishment database: the one set here (not owned), else the
    // document's own once LoadEstabDatabase has opened it; null before.
    CPodDatabase* GetEstabDatabase() const noexcept { return m_estabDatabase; }
    void SetEstabDatabase(CPodDatabase* database) noexcept { m_estabDatabase = database; }
    ScenPodDatabase& GetScenarioDatabase() noexcept { return *m_scenarioDatabase; }
    MapPodDatabase& GetMapDatabase() noexcept { return *m_mapDatabase; }

    // The scenario (class 75, object 1) and map (class 28, object 1), read
    // once; null when the database holds none.
    ScenScenario* GetScenario();
    Map* GetMap();

    // Opens a scenario or saved game for play: the scenario database, then
    // LoadDatabases. Throws GameStartupException with the reason.
    void OpenForPlay(const std::filesystem::path& path);
    // Checks versions, opens the establishment and map databases and gives
    // the scenario its map, logging each step. False when a database could not
    // be set up; GameStartupException for a refused file.
    bool LoadDatabases(bool skipScenarioChecks);
    // Find the named file under the content folders "Estabs" and "Maps".
    virtual bool LoadEstabDatabase();
    virtual bool LoadMapDatabase();

    // The establishment and map files the open scenario reads, by size and
    // digest; worked out once, on first asking, after LoadDatabases. A file
    // that cannot be read again is left out.
    const std::vector<FPFileIdentity>& GetContentFiles();
    // One line for each file the open saved game names that this game reads
    // with other bytes (none for a scenario, or a game saved by an older build).
    std::vector<std::string> DescribeSavedContentDifferences();

    bool Save();
    bool SaveAs(const std::filesystem::path& path);
    // Prepares the loaded scenario for play.
    virtual void Reset();
    // Checks the opened file for what would make the game meaningless (sides
    // without orders or forces, units without establishment or personnel or
    // senior to their superiors, tasks that leave part of the period
    // uncovered), one line per problem added to the list, and repairs the
    // enemy pictures with a bad establishment. True when a line was added.
    virtual bool Validate(std::vector<std::string>& messages);
    // The same check of a scenario and the database that holds it.
    static bool ValidateScenario(ScenScenario& scenario, CPodDatabase& database, std::vector<std::string>& messages);
    // Runs the close hooks in the order added and drops the cached objects.
    virtual void Close();
    static void AddCloseHook(std::function<void()> hook);

    const ForceSymbolSettings& GetForceSymbolSettings() const noexcept { return m_symbols; }
    // Each stores its value and notifies, even when the value is unchanged.
    void SetMilitarySymbols(bool on);
    void SetUnitInfoMode(std::int32_t mode);
    void SetAutoscaleForceIcons(bool on);
    void SetExtendedInfoForceIcons(bool on);
    void SetForceIconStyle(std::int32_t style);
    void SetForceFootprintStyle(std::int32_t style);

    // The current document and scenario by name, for swapping documents while
    // no simulation thread runs.
    using CurrentObjects = std::map<std::string, void*>;
    static void SaveCurrentObjects(CurrentObjects& objects);
    static void RestoreCurrentObjects(const CurrentObjects& objects);

private:
    Kind m_kind;
    bool m_databasesUsable = true;
    std::unique_ptr<ScenPodDatabase> m_scenarioDatabase;
    std::unique_ptr<EstabPodDatabase> m_ownEstabDatabase;
    std::unique_ptr<MapPodDatabase> m_mapDatabase;
    CPodDatabase* m_estabDatabase = nullptr;
    ScenScenario* m_scenario = nullptr;
    Map* m_map = nullptr;
    ForceSymbolSettings m_symbols;
    std::vector<FPFileIdentity> m_contentFiles;
    bool m_contentFilesKnown = false;
};

ScenarioDocument* GetCurrentDocument() noexcept;
bool CurrentDocumentIsGame() noexcept;
// False without a document and for a game document.
bool CurrentDocumentIsEditor() noexcept;
// The establishment database of the current document, or null: the source of
// every reference from a scenario record into the establishment database.
CPodDatabase* GetCurrentEstabDatabase();
