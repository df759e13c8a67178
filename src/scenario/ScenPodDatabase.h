#pragma once

#include "pod/CPodDatabase.h"

#include <cstdint>
#include <memory>
#include <string>

class CPodClassRegistry;
class GameStateChecksumCache;
class ScenScenario;

// The database of a scenario file (".tvs"), a saved game (".tvg") or the
// scenario inside a recording: the scenario root as object 1 of its class,
// everything it refers to, and the header record. A file of an older data
// version is brought up to the current layout in memory after opening.
class ScenPodDatabase : public CPodDatabase
{
public:
    static constexpr std::int32_t kScenarioObjectID = 1;

    // Null means the process-wide registry.
    explicit ScenPodDatabase(CPodClassRegistry* registry = nullptr);
    ~ScenPodDatabase() override;

    // Runs the upgrade steps the file's data version needs (see ScenVersions).
    // The steps that measure on the map (task crossings, snapping onto
    // enterable cells) do nothing until the map is bound; the others give the
    // same result when run again, so the upgrade is to be run once more, once,
    // right after the map is bound.
    void Upgrade(std::int32_t dataVersion) override;

    // The scenario root; null when there is none or it cannot be read.
    ScenScenario* GetScenario();

    // Opens a scenario file for a game: refuses (false, message set, nothing
    // kept open) a file of a newer data version, one without a readable
    // header and one the header's version check refuses; otherwise reads the
    // scenario, upgrades it and answers true. The events are read too unless
    // told not to: they reach the units, whose establishments resolve only
    // in an establishment database already open, so a caller that opens one
    // afterwards reads them itself once it has.
    bool OpenScenario(const std::string& path, std::int32_t mode, std::string& message, bool readEvents = true);

    // "The Scenario file requires a newer version of <application>."
    static std::string NewerVersionMessage();
    static constexpr const char* kNotAScenarioMessage = "This is not a valid Tarvex 2 scenario!";

    // The game-state checksum's terms of this database's units and tasks, kept
    // between ticks; made when first asked for.
    GameStateChecksumCache& GetChecksumCache();

private:
    // Older files: enemy pictures get a reporting interval by deployment.
    void UpgradeIntelReportIntervals(ScenScenario& scenario);
    // Older files: every task's crossing point and bridge class from its type
    // and location; nothing while no map is bound.
    void DeriveTaskCrossings(ScenScenario& scenario);
    // Moves on-map units and side tasks' locations onto cells they can enter,
    // on the current scenario's terrain table; nothing without one.
    void SnapToPassableCells(ScenScenario& scenario);

    std::unique_ptr<GameStateChecksumCache> m_checksumCache;
};
