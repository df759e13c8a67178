/*
 * Opens a scenario or saved game with the establishment and map files it names, and keeps the
 * three databases together while the game runs. OpenForPlay opens the scenario database first,
 * because LoadDatabases takes the other two file names from it. LoadDatabases then opens the
 * establishment and map, loads them whole, and ties the scenario to both. Refused files surface as
 * GameStartupException, carrying the path where one is known. A process-wide pointer to the
 * current document lets free functions reach the establishment database, and setting changes go
 * out to listeners through Notify.
 */
#include "app/ScenarioDocument.h"

#include "app/GameLog.h"
#include "app/GameStartupException.h"
#include "estab/EstabPodDatabase.h"
#include "estab/EstabVersions.h"
#include "foundation/FPContentFolders.h"
#include "foundation/FindFilesRecursive.h"
#include "foundation/Random.h"
#include "map/Map.h"
#include "map/MapPodDatabase.h"
#include "map/MapVersions.h"
#include "pod/CPodClassRegistry.h"
#include "pod/CPodDatabase.h"
#include "pod/CPodFileError.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenScenarioHeader.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVersions.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace
{
// Set by the constructor and by RestoreCurrentObjects. It does not own the document: the atomic
// covers the pointer itself, not the lifetime of what it points to.
std::atomic<ScenarioDocument*> s_currentScenarioDocument{nullptr};

// The mutex and the hook list are function-local statics, built on first use, so a hook can be
// added during static initialisation of another source file whatever the order.
std::mutex& DocumentCloseHookMutex()
{
    static std::mutex s_mutex;
    return s_mutex;
}

std::vector<std::function<void()>>& DocumentCloseHooks()
{
    static std::vector<std::function<void()>> s_hooks;
    return s_hooks;
}

// The file a scenario names inside a content folder: the stored relative name
// when it resolves there, else the first file of that name in the folder's
// tree. A name with wildcards finds nothing.
std::string DocumentFindContentFile(const std::filesystem::path& folder, const std::string& storedName)
{
    if (storedName.empty() || storedName.find_first_of("*?") != std::string::npos)
        return {};
    // A directory that happens to bear the stored name fails the regular-file test and falls
    // through to the search by name.
    if (const auto resolved = FPContentFolders::ResolveInFolder(folder, storedName);
        resolved && std::filesystem::is_regular_file(*resolved))
        return resolved->string();
    // Both separators count, whatever the platform. "Old\Sub\North.dat" has its last separator at
    // index 7, so the search looks for "North.dat"; a name ending in a separator leaves an empty
    // base name and finds nothing.
    const std::size_t cut = storedName.find_last_of("\\/");
    const std::string baseName = cut == std::string::npos ? storedName : storedName.substr(cut + 1);
    std::vector<std::string> found;
    // A true result means the search failed; only after false is the list taken to have a first
    // entry.
    if (baseName.empty() || FindFilesRecursive(baseName, folder.string(), found))
        return {};
    return found.front();
}
// A game's file cut short may still open (indexed from what is left), but it
// is not the file the game was made from: it is refused, naming the file.
void DocumentRefuseCutShort(const CPodDatabase& database, const char* kind, const std::filesystem::path& file)
{
    // Two cases: a database that opened from what was left and flags itself, and one that failed
    // to open with the cut as its last error. Callers run this before their own test for a failed
    // open, so the more exact reason wins.
    if (database.IsCutShort() || (!database.IsOpen() && database.GetLastError() == CPodFileError::kCutShort))
        throw GameStartupException(std::string("The ") + kind +
                                       " file is damaged: it is cut short (the file ends before its index does)",
                                   file);
}

// Loads every object of a database; stored data that cannot be valid refuses
// the file it lies in.
void DocumentLoadEveryObject(CPodDatabase& database, const char* kind, const std::filesystem::path& file)
{
    try {
        // The IDs of a class are copied out before any object is loaded, so no iterator into the
        // class index is held while GetObject runs.
        std::vector<std::int32_t> objectIDs;
        for (std::int32_t classID = CPodClassRegistry::kMinClassID; classID <= CPodClassRegistry::kMaxClassID;
             ++classID) {
            objectIDs.clear();
            for (const auto& [objectID, entry] : database.GetClassIndex(classID))
                objectIDs.push_back(objectID);
            // Only an exception counts as damage here; the returned object is ignored, so a null
            // result passes.
            for (const std::int32_t objectID : objectIDs)
                (void)database.GetObject(classID, objectID);
        }
    } catch (const std::exception& error) {
        throw GameStartupException(std::string("The ") + kind + " file is damaged: " + error.what(), file);
    }
}
} // namespace

ScenarioDocument::ScenarioDocument(Kind kind)
    : m_kind(kind),
      m_scenarioDatabase(std::make_unique<ScenPodDatabase>()),
      m_mapDatabase(std::make_unique<MapPodDatabase>())
{
    // The newest document takes over as current, even if another still exists.
    s_currentScenarioDocument.store(this);
}

ScenarioDocument::~ScenarioDocument()
{
    // The pointer is cleared only if it still names this document, so destroying an older one
    // leaves a newer current document in place. A local copy is needed because a failed exchange
    // writes the actual value into it.
    ScenarioDocument* expected = this;
    s_currentScenarioDocument.compare_exchange_strong(expected, nullptr);
    m_map = nullptr;
    m_mapDatabase.reset();
    m_estabDatabase = nullptr;
    m_ownEstabDatabase.reset();
    m_scenario = nullptr;
    m_scenarioDatabase.reset();
}

ScenarioDocument* ScenarioDocument::GetCurrent() noexcept
{
    return s_currentScenarioDocument.load();
}

// The pointer is cached but not owned; the object comes from the database. A null result is not
// remembered, so a call made before the database opens does not spoil a later one. An object of
// another type also gives null, through the cast.
ScenScenario* ScenarioDocument::GetScenario()
{
    if (m_scenario == nullptr && m_scenarioDatabase->IsOpen())
        m_scenario = dynamic_cast<ScenScenario*>(m_scenarioDatabase->GetObject(ScenScenario::GetStaticClassID(), 1));
    return m_scenario;
}

Map* ScenarioDocument::GetMap()
{
    if (m_map == nullptr && m_mapDatabase->IsOpen())
        m_map = dynamic_cast<Map*>(m_mapDatabase->GetObject(Map::GetStaticClassID(), 1));
    return m_map;
}

void ScenarioDocument::OpenForPlay(const std::filesystem::path& path)
{
    // Every game begins from the generator state of a new process: the draws
    // made while the file loads (a unit repaired, an establishment chosen from
    // a pool) must not depend on a game played before in the same process.
    SeedRandom(0);
    SetRandomSeeded(false);
    std::string message;
    // A saved game's events reach units under orders, and a unit read before
    // the establishment database is open would lose its establishment for
    // good: the events are read once that database is.
    const bool opened = m_scenarioDatabase->OpenScenario(path.string(), CPodDatabase::kModeReadWrite, message, false);
    DocumentRefuseCutShort(*m_scenarioDatabase, "scenario", path);
    if (!opened)
        throw GameStartupException(message.empty() ? std::string("Scenario database could not be opened") : message);
    // The establishment and map are read whole as they open; whatever else
    // damaged data raises while the scenario is checked and set up lies in
    // the scenario file, and refuses it like any other fault of the file.
    try {
        LoadDatabases(false);
        if (GetScenario() == nullptr)
            throw GameStartupException("Scenario database does not contain a Scenario");
        (void)GetScenario()->GetEvents().GetSize();
        DocumentLoadEveryObject(*m_scenarioDatabase, "scenario", m_scenarioDatabase->GetPath());
    } catch (const GameStartupException&) {
        // Passed on unchanged, so a refusal that already states its own reason, such as a damaged
        // map, is not reworded as damage to the scenario file.
        throw;
    } catch (const std::exception& error) {
        throw GameStartupException(std::string("The scenario file is damaged: ") + error.what(),
                                   m_scenarioDatabase->GetPath());
    }
}

// With skipScenarioChecks only the scenario's version and header tests are left out; the version
// tests on the establishment and map still apply.
bool ScenarioDocument::LoadDatabases(bool skipScenarioChecks)
{
    GameLog& log = GetGameLog();
    // The identities describe the files of the previous load, so they are dropped and
    // GetContentFiles works them out again on its next call.
    m_contentFiles.clear();
    m_contentFilesKnown = false;
    if (!skipScenarioChecks) {
        if (m_scenarioDatabase->GetDataVersion() > ScenVersions::kScenVersionCurrent)
            throw GameStartupException(std::string("The Scenario file requires a newer version of ") + kProductName +
                                       ".");
        ScenScenarioHeader header;
        if (!header.Read(*m_scenarioDatabase))
            throw GameStartupException("This is not a valid Tarvex 2 scenario!");
        std::string versionMessage;
        if (!header.CheckVersion(versionMessage))
            throw GameStartupException(versionMessage);
    }
    log.WriteLine("[STARTUP] Loading Estab database...");
    // The loaders in this class either return true or throw; false can come only from an override.
    if (!LoadEstabDatabase()) {
        m_databasesUsable = false;
        log.WriteLine("FAILURE!!!");
        return false;
    }
    log.WriteLine("SUCCESS");
    log.WriteLine("[STARTUP] Loading Map database...");
    if (!LoadMapDatabase()) {
        m_databasesUsable = false;
        log.WriteLine("FAILURE!!!");
        return false;
    }
    log.WriteLine("SUCCESS");
    // The file versions can be read only once both databases are open. An equal or older version
    // is accepted. The establishment pointer is tested because an overriding loader may succeed
    // without setting one.
    if (m_estabDatabase != nullptr && m_estabDatabase->GetDataVersion() > kEstabVersionCurrent)
        throw GameStartupException(std::string("The Establishment file requires a newer version of ") +
                                   kProductName + ".");
    if (m_mapDatabase->GetDataVersion() > MapVersions::kMapVersionCurrent)
        throw GameStartupException(std::string("The Map file requires a newer version of ") + kProductName + ".");
    if (!m_databasesUsable)
        return false;
    // Read whole now, so that damage in either file is reported as that file's
    // before the scenario reaches into it.
    if (m_estabDatabase != nullptr)
        DocumentLoadEveryObject(*m_estabDatabase, "establishment", m_estabDatabase->GetPath());
    DocumentLoadEveryObject(*m_mapDatabase, "map", m_mapDatabase->GetPath());
    log.WriteLine("[STARTUP] Synchronizing Estab database...");
    if (ScenScenario* scenario = GetScenario(); scenario != nullptr && m_estabDatabase != nullptr)
        scenario->Validate(*m_estabDatabase, false);
    log.WriteLine("[STARTUP] Synchronizing Map database...");
    if (ScenScenario* scenario = GetScenario()) {
        scenario->SetMap(GetMap());
        // The upgrade steps of older files that measure on the map (crossings,
        // snapping onto enterable cells) could not run at opening; the others
        // give the same result again.
        if (m_scenarioDatabase->GetDataVersion() < ScenVersions::kScenVersionCurrent)
            m_scenarioDatabase->Upgrade(m_scenarioDatabase->GetDataVersion());
    }
    log.WriteLine("[STARTUP] All databases were correctly setup");
    return true;
}

bool ScenarioDocument::LoadEstabDatabase()
{
    const std::filesystem::path folder = FPContentFolders::GetFolder("Estabs");
    if (!std::filesystem::is_directory(folder))
        throw GameStartupException("Couldn't find the Establishment directory");
    ScenScenarioHeader header;
    // The header's name is preferred, and a failed read is not an error here: an empty name falls
    // back to the one stored in the scenario object.
    header.Read(*m_scenarioDatabase);
    std::string name = header.EstabFileName;
    if (name.empty() && GetScenario() != nullptr)
        name = GetScenario()->GetEstabFileName();
    const std::filesystem::path path = DocumentFindContentFile(folder, name);
    if (path.empty())
        throw GameStartupException("Estab database could not be opened");
    m_ownEstabDatabase = std::make_unique<EstabPodDatabase>();
    std::string message;
    bool opened = false;
    try {
        // The folder passed is the one the file was found in, which may lie below "Estabs" when
        // the name was matched by the tree search.
        opened = m_ownEstabDatabase->OpenForScenario(path.parent_path(), path.filename().string(), kProductName,
                                                     message);
    } catch (const std::exception& error) {
        throw GameStartupException(std::string("The establishment file is damaged: ") + error.what(), path);
    }
    DocumentRefuseCutShort(*m_ownEstabDatabase, "establishment", path);
    if (!opened)
        throw GameStartupException(message.empty() ? std::string("Estab database could not be opened") : message,
                                   path);
    // Published only after a successful open, since records resolve their references through this
    // pointer. It replaces any database given earlier to SetEstabDatabase.
    m_estabDatabase = m_ownEstabDatabase.get();
    return true;
}

bool ScenarioDocument::LoadMapDatabase()
{
    const std::filesystem::path folder = FPContentFolders::GetFolder("Maps");
    if (!std::filesystem::is_directory(folder))
        throw GameStartupException("Couldn't find the Map directory");
    const std::string name = GetScenario() != nullptr ? GetScenario()->GetMapFileName() : std::string();
    const std::string path = DocumentFindContentFile(folder, name);
    // A map cached from an earlier load belongs to the database's former contents, so it is
    // dropped before the database is opened again; GetMap fetches the new one.
    m_map = nullptr;
    if (path.empty())
        throw GameStartupException("Map database could not be opened");
    bool opened = false;
    try {
        opened = m_mapDatabase->Open(path, CPodDatabase::kModeReadOnly);
    } catch (const std::exception& error) {
        throw GameStartupException(std::string("The map file is damaged: ") + error.what(), path);
    }
    DocumentRefuseCutShort(*m_mapDatabase, "map", path);
    if (!opened)
        throw GameStartupException("Map database could not be opened", path);
    return true;
}

const std::vector<FPFileIdentity>& ScenarioDocument::GetContentFiles()
{
    if (m_contentFilesKnown)
        return m_contentFiles;
    // Set before the files are read, so one that cannot be read is logged once and not tried again
    // until LoadDatabases clears the flag.
    m_contentFilesKnown = true;
    m_contentFiles.clear();
    struct File
    {
        const char* role;
        const CPodDatabase* database;
    };
    const File files[] = {{kEstablishmentFileRole, m_estabDatabase}, {kMapFileRole, m_mapDatabase.get()}};
    for (const File& file : files) {
        if (file.database == nullptr || !file.database->IsOpen() || file.database->GetPath().empty())
            continue;
        FPFileIdentity identity;
        std::string error;
        if (FPFileIdentity::FromFile(file.role, file.database->GetPath(), identity, error))
            m_contentFiles.push_back(identity);
        else
            GetGameLog().WriteLine("The " + std::string(file.role) + " file " + file.database->GetPath() +
                                   " cannot be read for its digest: " + error);
    }
    return m_contentFiles;
}

std::vector<std::string> ScenarioDocument::DescribeSavedContentDifferences()
{
    const ScenScenario* scenario = GetScenario();
    // Leaving early when nothing was recorded also spares reading both content files for their
    // digests.
    if (scenario == nullptr || scenario->GetContentFiles().empty())
        return {};
    return FPFileIdentity::DescribeDifferences(scenario->GetContentFiles(), GetContentFiles(), "the saved game");
}

// A file already in the saved form is saved in place. One of another version goes through SaveAs
// to its own path, so it is written with the current data version and node size.
bool ScenarioDocument::Save()
{
    if (m_scenarioDatabase->GetDataVersion() == kSavedDataVersion)
        return m_scenarioDatabase->Save();
    return SaveAs(m_scenarioDatabase->GetPath());
}

bool ScenarioDocument::SaveAs(const std::filesystem::path& path)
{
    return m_scenarioDatabase->Create(path.string(), kSavedDataVersion, kSavedNodeDataSize);
}

void ScenarioDocument::Reset()
{
    // The unit symbols size their combat-power band against the strongest
    // establishment the scenario could field; without it every band is
    // empty and the display can say nothing.
    if (ScenScenario* scenario = GetScenario(); scenario != nullptr && m_estabDatabase != nullptr)
        scenario->ComputeMaxCombatPower(*m_estabDatabase);
    // Sent after the combat power is computed, so listeners that redraw on this code find the new
    // maximum.
    Notify(kResetCode, nullptr);
}

void ScenarioDocument::Close()
{
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(DocumentCloseHookMutex());
        // The list is copied and the lock released before any hook runs, so a hook may itself call
        // AddCloseHook without deadlocking; one added that way first runs at the next Close.
        hooks = DocumentCloseHooks();
    }
    for (const std::function<void()>& hook : hooks)
        hook();
    // Dropped after the hooks, which can therefore still use the cached objects. The databases
    // stay open, so a later GetScenario or GetMap fetches them again.
    m_scenario = nullptr;
    m_map = nullptr;
}

// The list is shared by all documents and is not emptied by Close, so a hook runs at every later
// Close and whatever it captures must live that long.
void ScenarioDocument::AddCloseHook(std::function<void()> hook)
{
    std::lock_guard lock(DocumentCloseHookMutex());
    DocumentCloseHooks().push_back(std::move(hook));
}

void ScenarioDocument::SetMilitarySymbols(bool on)
{
    m_symbols.militarySymbols = on;
    Notify(kSymbolTypeCode, nullptr);
}

// Shares its code with SetMilitarySymbols, so a listener cannot tell from the code which of the
// two changed and has to read the settings. The mode is stored without a range check.
void ScenarioDocument::SetUnitInfoMode(std::int32_t mode)
{
    m_symbols.unitInfoMode = mode;
    Notify(kSymbolTypeCode, nullptr);
}

void ScenarioDocument::SetAutoscaleForceIcons(bool on)
{
    m_symbols.autoscaleForceIcons = on;
    Notify(kAutoscaleCode, nullptr);
}

void ScenarioDocument::SetExtendedInfoForceIcons(bool on)
{
    m_symbols.extendedInfoForceIcons = on;
    Notify(kExtendedInfoCode, nullptr);
}

void ScenarioDocument::SetForceIconStyle(std::int32_t style)
{
    m_symbols.forceIconStyle = style;
    Notify(kIconStyleCode, nullptr);
}

void ScenarioDocument::SetForceFootprintStyle(std::int32_t style)
{
    m_symbols.forceFootprintStyle = style;
    Notify(kFootprintStyleCode, nullptr);
}

void ScenarioDocument::SaveCurrentObjects(CurrentObjects& objects)
{
    objects["ScenarioDocument"] = GetCurrent();
    ScenScenario::SaveCurrent(objects);
}

void ScenarioDocument::RestoreCurrentObjects(const CurrentObjects& objects)
{
    const auto document = objects.find("ScenarioDocument");
    // The cast back from void is valid because SaveCurrentObjects stored exactly this pointer type
    // under the same name. A missing entry leaves no current document.
    s_currentScenarioDocument.store(document != objects.end() ? static_cast<ScenarioDocument*>(document->second)
                                                               : nullptr);
    ScenScenario::RestoreCurrent(objects);
}

ScenarioDocument* GetCurrentDocument() noexcept
{
    return ScenarioDocument::GetCurrent();
}

bool CurrentDocumentIsGame() noexcept
{
    // The pointer is read once, so the null test and the call see the same document. Without a
    // document both this and CurrentDocumentIsEditor are false, so neither is the negation of the
    // other.
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr && document->IsGame();
}

bool CurrentDocumentIsEditor() noexcept
{
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr && document->IsEditor();
}

CPodDatabase* GetCurrentEstabDatabase()
{
    // Looked up anew on each call, so the result follows a swap of documents. It is also null
    // while the current document has no establishment database yet.
    const ScenarioDocument* document = ScenarioDocument::GetCurrent();
    return document != nullptr ? document->GetEstabDatabase() : nullptr;
}
