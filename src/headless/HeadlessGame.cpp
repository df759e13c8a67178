#include "headless/HeadlessGame.h"

#include "planning/ScenMissionPlan.h"

#include "app/GameDocument.h"
#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "app/GameStartupException.h"
#include "app/GameStateChecksum.h"
#include "content/ContentError.h"
#include "combat/ScenFireEvent.h"
#include "events/ScenBombardEvent.h"
#include "events/ScenReport.h"
#include "events/ScenReportList.h"
#include "events/ScenReinforcement.h"
#include "events/ScenReinforcementSchedule.h"
#include "events/ScenStrikeEvent.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "planning/ScenMissionPlan.h"
#include "headless/HeadlessFiles.h"
#include "headless/HeadlessWorkingFile.h"
#include "map/MapPodDatabase.h"
#include "pod/CPodDatabase.h"
#include "scenario/ScenHumanPlayer.h"
#include "scenario/ScenPlayerPlan.h"
#include "scenario/ScenPodDatabase.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "supply/ScenDump.h"
#include "tasks/ScenTask.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <utility>

namespace
{
constexpr std::chrono::milliseconds kHeadlessProgressInterval{250};

// A reinforcement has arrived once its event has run and its force has left
// the waiting status (one that never arrives is not counted).
std::int32_t HeadlessCountArrivedReinforcements(ScenSide& side)
{
    const ScenReinforcementSchedule* schedule = side.GetReinforcementScheduleReference().Get();
    if (schedule == nullptr)
        return 0;
    std::int32_t arrived = 0;
    for (const CPodIDPtr<ScenReinforcement>& entry : schedule->GetReinforcements()) {
        const ScenReinforcement* reinforcement = entry.Get();
        const ScenRealForce* force = reinforcement != nullptr ? reinforcement->GetForce() : nullptr;
        if (force != nullptr && reinforcement->GetKind() != kScenReinforcementNeverArrives &&
            reinforcement->GetEvent() == nullptr && force->GetStatus() != kScenForceReinforcement &&
            force->GetStatus() != kScenForceInactive)
            ++arrived;
    }
    return arrived;
}
} // namespace

// Everything one game needs: the recorder outlives the document, whose end
// stops the simulation thread and the recording.
class HeadlessGame::Session
{
public:
    Session() = default;
    ~Session() { document.EndGame(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Opens the file and starts the game on it. A new game is recorded to
    // the recording path with the document's seed; a replay has opened its
    // recording through the document's network first. Refusals name
    // shownPath, the file the player gave, for the file opened.
    bool Open(const std::filesystem::path& path, const std::filesystem::path& shownPath, std::int32_t profileEventID,
              std::string& error, const std::function<void(ScenScenario&)>& afterMinute = {})
    {
        recorder.SetChecksumSource([this] {
            const std::int32_t checksum = ComputeGameStateChecksum(document.GetScenarioDatabase());
            std::lock_guard lock(lastMutex);
            lastChecksum = checksum;
            lastMinutes = scenario->GetCurrentTime().GetMinutes();
            haveLast = true;
            return checksum;
        });
        const bool replaying = recorder.IsReplaying();
        try {
            document.OpenForPlay(path);
            scenario = document.GetScenario();
            // A replay is made with the recording's files, a continued game
            // with the saved game's: other bytes play another game.
            fileDifferences = replaying ? FPFileIdentity::DescribeDifferences(recorder.GetRecordedFiles(),
                                                                              document.GetContentFiles(),
                                                                              "the recording")
                                        : document.DescribeSavedContentDifferences();
            if (!recordingTarget.empty() && !CheckRecordingTarget(error))
                return false;
            // Before the recording copies the scenario file: what this
            // writes into it is the game the recording holds.
            if (beforeStart && !beforeStart(error))
                return false;
            if (startSeam)
                startSeam(document);
            document.SetRecorder(&recorder);
            document.SetRecordingPath(recordingPath);
            // Nobody watches: full speed is not held to a display's pace.
            document.SetDisplayed(false);
            document.SetProfileEventID(profileEventID);
            document.SetMinuteStep([afterMinute, this](ScenScenario& stepped) {
                stepped.StepMinute();
                battle.WatchMinute(stepped, document);
                plans.WatchMinute(stepped);
                if (afterMinute)
                    afterMinute(stepped);
                if (liveStep)
                    liveStep(stepped);
            });
            document.SetEventWatch([this](ScenEvent& event, bool done) {
                WatchFireSupport(event, done);
                battle.WatchEvent(event, done, document);
                if (scenario != nullptr)
                    plans.WatchEvent(event, done, *scenario);
                if (eventSeam)
                    eventSeam(event, done);
            });
            // A game saved part-way holds its generator's state: it goes on
            // from where it was saved, its clock and orders with it, as the
            // windowed game resumes it; any other file starts a new game.
            std::int32_t savedState = 0;
            const bool savedGame = scenario->GetSavedRandomState(savedState);
            if (liveNetwork) {
                HeadlessGame::Settings::LiveNetwork network;
                if (!liveNetwork(document, network, error))
                    return false;
                if (network.outlet == nullptr || network.player == nullptr) {
                    error = shownPath.string() + ": the game network gave the game no player";
                    return false;
                }
                networkOutlet = std::move(network.outlet);
                document.SetActionOutlet(networkOutlet.get());
                document.StartMultiplayerGame(*network.player, savedGame);
            } else {
                document.StartSinglePlayerGame(savedGame);
            }
        } catch (const GameStartupException& exception) {
            if (exception.GetFile().empty() || HeadlessFiles::SameFile(exception.GetFile(), path))
                error = shownPath.string() + ": " + exception.GetReason();
            else
                error = exception.what();
            return false;
        } catch (const std::exception& exception) {
            error = shownPath.string() + ": the game cannot start: " + exception.what();
            return false;
        }
        if (!replaying && recorder.GetState() != GameStateRecorder::State::Recording) {
            error = recordingTarget.string() + ": the recording cannot be written: " + recorder.GetLastError();
            return false;
        }
        return true;
    }

    GameEventThread& Thread() const { return *document.GetEventThread(); }

    // At the first mismatch, on the simulation thread with the game in the
    // parted tick's state: the terms of that state go to a file beside the
    // player's recording.
    void DumpTermsOnMismatch(const std::filesystem::path& playersRecording)
    {
        recorder.SetMismatchHandler([this, playersRecording](const GameStateRecorder::Mismatch& mismatch) {
            checksumDump = playersRecording.parent_path() /
                           (playersRecording.stem().string() + "-tick-" + std::to_string(mismatch.tick) +
                            "-checksum-terms.txt");
            if (!WriteGameStateChecksumDump(document.GetScenarioDatabase(), checksumDump, checksumDumpError))
                checksumDump.clear();
        });
    }

    // Called on the simulation thread as a replay finds no more records: the
    // last checksum computed is that of the last state the recording holds,
    // verified; without one, the game has not left its starting state.
    void MarkEndOfRecording()
    {
        std::lock_guard lock(lastMutex);
        if (haveLast) {
            endChecksum = lastChecksum;
            endMinutes = lastMinutes;
        } else {
            endChecksum = ComputeGameStateChecksum(document.GetScenarioDatabase());
            endMinutes = scenario->GetCurrentTime().GetMinutes();
        }
        const std::optional<GameStateRecorder::ReplayEnd>& end = recorder.GetReplayEnd();
        endTicks = end && end->tick > 0 ? end->tick - 1 : 0;
        endOfRecording.store(true);
    }

    // On the simulation thread, around each event: a strike or a bombardment
    // step is counted, and what the side it was aimed at lost while it ran.
    void WatchFireSupport(ScenEvent& event, bool done)
    {
        WatchFighting(event, done);
        ScenSide* side = nullptr;
        const bool strike = event.GetClassID() == ScenStrikeEvent::GetStaticClassID();
        if (strike) {
            side = static_cast<ScenStrikeEvent&>(event).GetSide();
        } else if (event.GetClassID() == ScenBombardEvent::GetStaticClassID()) {
            const ScenTask* task = static_cast<ScenBombardEvent&>(event).GetTask();
            const ScenRealForce* force = task != nullptr ? task->GetForce() : nullptr;
            side = force != nullptr ? force->GetSide() : nullptr;
        } else {
            return;
        }
        // What the side aimed at lost is read from the book its losses are
        // kept in (its enemy's), so that these counts are the same men and
        // vehicles as the side's own loss lines: the book counts armoured
        // vehicles, not the trucks a shell or a shrinking crew takes.
        const ScenSide* aimedAt = side != nullptr ? side->GetEnemySide() : nullptr;
        const ScenSide* book = aimedAt != nullptr ? aimedAt->GetEnemySide() : nullptr;
        const std::int64_t men = book != nullptr ? book->GetPersonnelLosses() : 0;
        const std::int64_t vehicles = book != nullptr ? book->GetVehicleLosses() : 0;
        if (!done) {
            menBefore = men;
            vehiclesBefore = vehicles;
            return;
        }
        ++(strike ? fireSupport.strikesFlown : fireSupport.bombardmentSteps);
        (strike ? fireSupport.menLostToStrikes : fireSupport.menLostToBombardment) +=
            std::max<std::int64_t>(0, men - menBefore);
        (strike ? fireSupport.vehiclesLostToStrikes : fireSupport.vehiclesLostToBombardment) +=
            std::max<std::int64_t>(0, vehicles - vehiclesBefore);
    }

    // On the simulation thread: each fire and bombardment step run.
    void WatchFighting(const ScenEvent& event, bool done)
    {
        if (!done)
            return;
        if (event.GetClassID() == ScenFireEvent::GetStaticClassID())
            ++fighting.fireSteps;
        else if (event.GetClassID() == ScenBombardEvent::GetStaticClassID())
            ++fighting.bombardmentSteps;
    }
    // The battle's count of each side, kept on the simulation thread beside
    // the game and never in it: routs, rounds fired, reports received.
    struct BattleWatch
    {
        struct Tally
        {
            std::int32_t routed = 0;
            std::int32_t recovered = 0;
            std::int32_t destroyed = 0;
            std::int64_t rounds = 0;
            std::int64_t reports = 0;
        };
        // By side, in the scenario's order.
        std::vector<Tally> sides;
        // Each unit at the last look, by object ID.
        struct UnitState
        {
            std::int32_t side = 0;
            std::int32_t rout = kScenRoutNormal;
            bool destroyed = false;
            bool seen = false;
        };
        std::map<std::int32_t, UnitState> units;
        // The newest report the person has been counted for.
        std::int32_t lastReportID = 0;
        // The firer of the event running and the ammunition it held.
        std::int32_t firerSide = -1;
        std::int64_t firerAmmo = 0;

        static std::int32_t SideIndex(ScenScenario& scenario, const ScenSide* side)
        {
            for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i)
                if (side != nullptr && scenario.GetSide(i) == side)
                    return i;
            return -1;
        }

        Tally* For(ScenScenario& scenario, const ScenSide* side)
        {
            const std::int32_t index = SideIndex(scenario, side);
            if (index < 0)
                return nullptr;
            if (sides.size() <= static_cast<std::size_t>(index))
                sides.resize(static_cast<std::size_t>(index) + 1);
            return &sides[static_cast<std::size_t>(index)];
        }

        static std::int64_t AmmoHeld(const ScenRealForce& force)
        {
            std::int64_t held = 0;
            for (const ScenUnitAmmo& ammo : force.GetAmmo())
                held += ammo.GetQuantity();
            return held;
        }

        // Reports reach the person (the computer's staff keeps none); a
        // report's object ID is newer than every earlier one's.
        void CountReports(GameDocument& document, ScenScenario& scenario)
        {
            const ScenHumanPlayer* person = document.GetPlayer();
            Tally* tally = person != nullptr ? For(scenario, document.GetSide()) : nullptr;
            if (tally == nullptr)
                return;
            const ScenReportList& reports = person->GetReports();
            const ScenReport* last = reports.GetCount() > 0 ? reports.GetReport(reports.GetCount() - 1) : nullptr;
            if (last == nullptr || last->GetObjectID() <= lastReportID)
                return;
            std::int32_t newest = lastReportID;
            for (std::int32_t i = 0; i < reports.GetCount(); ++i)
                if (const ScenReport* report = reports.GetReport(i); report != nullptr &&
                                                                     report->GetObjectID() > lastReportID) {
                    ++tally->reports;
                    newest = std::max(newest, report->GetObjectID());
                }
            lastReportID = newest;
        }

        // Around each event: a fire or bombardment step's firer spends the
        // rounds it fires from what it holds.
        void WatchEvent(ScenEvent& event, bool done, GameDocument& document)
        {
            ScenScenario* scenario = document.GetScenario();
            if (scenario == nullptr)
                return;
            const ScenTask* task = nullptr;
            if (event.GetClassID() == ScenFireEvent::GetStaticClassID())
                task = static_cast<ScenFireEvent&>(event).GetTask();
            else if (event.GetClassID() == ScenBombardEvent::GetStaticClassID())
                task = static_cast<ScenBombardEvent&>(event).GetTask();
            const ScenRealForce* firer = task != nullptr ? task->GetForce() : nullptr;
            if (!done) {
                firerSide = firer != nullptr ? SideIndex(*scenario, firer->GetSide()) : -1;
                firerAmmo = firer != nullptr ? AmmoHeld(*firer) : 0;
            } else {
                if (firer != nullptr && firerSide >= 0)
                    if (Tally* tally = For(*scenario, scenario->GetSide(firerSide)))
                        tally->rounds += std::max<std::int64_t>(0, firerAmmo - AmmoHeld(*firer));
                firerSide = -1;
                // Most reports are posted by events.
                CountReports(document, *scenario);
            }
        }

        // After each minute's step: a unit breaking into a rout, coming out
        // of one, or destroyed (its status says so, or it has left the
        // game) is counted once as it does.
        void WatchMinute(ScenScenario& scenario, GameDocument& document)
        {
            for (auto& [id, unit] : units)
                unit.seen = false;
            for (std::int32_t i = 0; i < scenario.GetSideCount(); ++i) {
                ScenSide* side = scenario.GetSide(i);
                Tally* tally = For(scenario, side);
                if (tally == nullptr)
                    continue;
                for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
                    const ScenRealForce* force = entry.Get();
                    if (force == nullptr)
                        continue;
                    const auto [place, added] = units.try_emplace(force->GetObjectID(), UnitState{i});
                    UnitState& unit = place->second;
                    unit.seen = true;
                    const std::int32_t now = force->GetRoutStatus();
                    const bool wasRouting = unit.rout == kScenRoutRouting || unit.rout == kScenRoutRoutRecovery;
                    const bool isRouting = now == kScenRoutRouting || now == kScenRoutRoutRecovery;
                    if (isRouting && !wasRouting)
                        ++tally->routed;
                    if (wasRouting && now == kScenRoutNormal)
                        ++tally->recovered;
                    unit.rout = now;
                    if (!unit.destroyed && force->GetStatus() == kScenForceDestroyed) {
                        unit.destroyed = true;
                        ++tally->destroyed;
                    }
                }
            }
            for (auto& [id, unit] : units)
                if (!unit.seen && !unit.destroyed) {
                    unit.destroyed = true;
                    ++sides[static_cast<std::size_t>(unit.side)].destroyed;
                }
            CountReports(document, scenario);
        }
    };

    // Declared first: destroyed last.
    GameStateRecorder recorder;
    GameDocument document;
    // A two-player game's network outlet: destroyed before the document,
    // once the destructor has ended the game.
    std::shared_ptr<GameActionOutlet> networkOutlet;
    ScenScenario* scenario = nullptr;
    std::filesystem::path recordingPath;
    // Set for a new game: where its recording goes once the game has run.
    std::filesystem::path recordingTarget;

    std::atomic<bool> endOfRecording{false};
    std::mutex lastMutex;
    bool haveLast = false;
    std::int32_t lastChecksum = 0;
    std::uint32_t lastMinutes = 0;
    std::int32_t endChecksum = 0;
    std::uint32_t endMinutes = 0;
    std::int64_t endTicks = 0;
    // Set before Open, for the live game only: run on the simulation thread
    // after each minute's step (and the test seam's).
    std::function<void(ScenScenario&)> liveStep;
    // Set before Open, for a new game only: changes the opened scenario
    // before the game starts on it; false with the error refuses the game.
    std::function<bool(std::string&)> beforeStart;
    // Set before Open: the settings' test seams beforeStart and aroundEvent.
    std::function<void(GameDocument&)> startSeam;
    std::function<void(ScenEvent&, bool)> eventSeam;
    // Set before Open, for a two-player live game: the settings' hooks.
    std::function<bool(GameDocument&, HeadlessGame::Settings::LiveNetwork&, std::string&)> liveNetwork;
    std::function<bool(GameDocument&)> livePump;
    // Set before the live pass: sent on the main thread once the game has run
    // so many minutes past the pass's start.
    std::function<void(std::uint32_t minutesRun)> midGame;
    std::uint32_t midGameMinutes = 0;
    // Written on the simulation thread, read once it has stopped.
    HeadlessGame::FireSupport fireSupport;
    HeadlessGame::Pass::Fighting fighting;
    BattleWatch battle;
    HeadlessPlanWatch plans;
    std::int64_t menBefore = 0;
    std::int64_t vehiclesBefore = 0;
    std::int32_t strikesCalled = 0;
    std::vector<std::uint32_t> strikeMinutes;
    // The game minute the plan's strikes count their "after" from, and
    // whether the side has been taken from its staff for them.
    std::uint32_t strikesFrom = 0;
    bool staffHandedOver = false;
    std::filesystem::path checksumDump;
    std::string checksumDumpError;
    // Set by Open: the files the game reads with other bytes than those its
    // saved game or recording was made with.
    std::vector<std::string> fileDifferences;

private:
    // The recording may not replace a file the game reads.
    bool CheckRecordingTarget(std::string& error)
    {
        struct Input
        {
            const char* what;
            std::string path;
        };
        const Input inputs[] = {
            {"establishment", document.GetEstabDatabase() != nullptr ? document.GetEstabDatabase()->GetPath() : ""},
            {"map", document.GetMapDatabase().GetPath()},
        };
        for (const Input& input : inputs)
            if (!input.path.empty() && HeadlessFiles::SameFile(recordingTarget, input.path)) {
                error = "--record " + recordingTarget.string() + " names the game's " + input.what +
                        " file; give the recording a path of its own";
                return false;
            }
        return true;
    }
};

std::filesystem::path HeadlessGame::FindContentRoot(const std::filesystem::path& executable)
{
    return (executable.parent_path() / kContentRootFromBin).lexically_normal();
}

// On the simulation thread after a minute's step: the plan's next strike is
// called, as the player calls one, on its target where it now stands, when
// its minutes have been played and a close support sortie waits for the
// player's side. The first strike due takes the side from its staff first, if
// that was not done at the start. Both reach the game at its next tick
// through the network, which records them, as a player's do who acts while
// the game is paused at this minute; one strike a minute, so that each call
// finds the sortie it was made for.
void HeadlessGame::CallStrike(Session& session, const std::vector<HeadlessPlan::Strike>& strikes)
{
    if (session.strikesCalled >= static_cast<std::int32_t>(strikes.size()))
        return;
    const HeadlessPlan::Strike& strike = strikes[static_cast<std::size_t>(session.strikesCalled)];
    const std::uint32_t now = session.scenario->GetCurrentTime().GetMinutes();
    if (now < session.strikesFrom + static_cast<std::uint32_t>(strike.afterMinutes))
        return;
    if (!session.staffHandedOver) {
        session.document.SendStaffSupport(ScenHumanPlayer::kNoStaffSupport);
        session.staffHandedOver = true;
    }
    ScenSide* side = session.document.GetSide();
    if (side == nullptr || std::as_const(*side).GetAirSorties().GetSize() == 0)
        return;
    const std::vector<ScenRealForce*> found = HeadlessPlan::FindEnemyUnits(session.document, strike.target);
    // A target gone from the map keeps its strike waiting.
    if (found.size() != 1 || !found.front()->IsOnMap())
        return;
    session.document.RequestStrike(found.front()->GetLocation());
    ++session.strikesCalled;
    session.strikeMinutes.push_back(now);
}

bool HeadlessGame::SendPlan(Session& session, const HeadlessPlan& plan, Summary& summary)
{
    std::vector<std::int32_t> numbers;
    try {
        numbers = plan.Send(session.document);
    } catch (const ContentError& error) {
        summary.error = error.what();
        summary.planRefused = true;
        return false;
    }
    const std::lock_guard lock(session.Thread().GetStateLock());
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        OrderOutcome outcome;
        outcome.unit = plan.GetOrders()[i].unit;
        outcome.taskNumber = numbers[i];
        // Send found exactly one unit of the name.
        outcome.from = HeadlessPlan::FindUnits(session.document, outcome.unit).front()->GetLocation();
        outcome.to = outcome.from;
        summary.orders.push_back(outcome);
    }
    return true;
}

// Before the game starts on the working copy: the computer side's orders go
// into it, so that the recording starts from a scenario that holds them and
// its replay carries them out as the live game did. A saved game goes on
// with the orders it holds.
bool HeadlessGame::WriteComputerPlan(Session& session, const HeadlessPlan& plan, Summary& summary,
                                     std::string& error)
{
    if (std::int32_t state = 0; session.scenario->GetSavedRandomState(state)) {
        error = plan.GetFileName() + ": a saved game goes on with the orders it holds; the computer side's plan "
                                     "starts a new game";
        summary.planRefused = true;
        return false;
    }
    try {
        plan.WriteComputerOrders(session.document);
    } catch (const ContentError& refusal) {
        error = refusal.what();
        summary.planRefused = true;
        return false;
    }
    summary.computerOrders = static_cast<std::int32_t>(plan.GetOrders().size());
    summary.computerPlanFile = plan.GetFileName();
    return true;
}

// After the live pass, its thread stopped.
void HeadlessGame::ReadOrderOutcomes(Session& session, Summary& summary)
{
    const ScenHumanPlayer* player = session.document.GetPlayer();
    const ScenPlayerPlan* orders = player != nullptr ? player->GetPlayerPlan() : nullptr;
    for (OrderOutcome& outcome : summary.orders) {
        const ScenTask* task = orders != nullptr ? orders->FindTaskByNumber(outcome.taskNumber) : nullptr;
        outcome.taskInGame = task != nullptr;
        outcome.taskType = task != nullptr ? task->GetType() : -1;
        const std::vector<ScenRealForce*> units = HeadlessPlan::FindUnits(session.document, outcome.unit);
        // The unit's staff carries the order out by a task of its own, planned
        // from it: while the unit is on that, its route is the one followed.
        const ScenTask* followed = task;
        if (!units.empty() && task != nullptr)
            if (const ScenTask* own = units.front()->GetTask())
                if (const ScenMissionPlan* plan = own->GetMissionPlan(); plan != nullptr && plan->GetBossTask() == task)
                    followed = own;
        if (followed != nullptr)
            outcome.route.assign(followed->GetRoutePoints().begin(), followed->GetRoutePoints().end());
        if (!units.empty()) {
            outcome.to = units.front()->GetLocation();
            outcome.deployment = units.front()->GetDeployment();
        }
    }
}

void HeadlessGame::Notice(const std::vector<std::string>& lines) const
{
    if (m_noticeSink)
        for (const std::string& line : lines)
            m_noticeSink(line);
}

bool HeadlessGame::RunPass(Session& session, std::uint32_t targetMinutes, bool replay, Pass& pass, Summary& summary,
                           std::optional<std::uint32_t> progressEndMinutes)
{
    GameEventThread& thread = session.Thread();
    {
        const std::lock_guard lock(thread.GetStateLock());
        pass.startMinutes = session.scenario->GetCurrentTime().GetMinutes();
        pass.scenarioEndMinutes = session.scenario->GetEndTime().GetMinutes();
    }
    pass.targetMinutes = targetMinutes;
    if (targetMinutes <= pass.startMinutes) {
        summary.error = "the game is already at or past the time to run until";
        return false;
    }
    const std::uint32_t progressEnd =
        progressEndMinutes && *progressEndMinutes > pass.startMinutes && *progressEndMinutes < targetMinutes
            ? *progressEndMinutes
            : targetMinutes;
    const auto total = static_cast<std::int64_t>(progressEnd - pass.startMinutes);
    // The pass's first report comes as it starts, so whoever watches it (a
    // benchmark counting the pass's costs) sees where it begins.
    if (m_progressSink)
        m_progressSink({replay, pass.startMinutes, 0, total, 0.0, false});
    const auto started = std::chrono::steady_clock::now();
    // Orders sent mid-game go at their minute whatever the machine's load:
    // the game stops there for them and goes on once they are sent. Left to
    // the first minute this thread happens to see, they would reach the
    // game at a minute of the scheduler's choosing.
    bool midGameDone = !session.midGame || replay;
    const std::uint32_t midGameDue = pass.startMinutes + session.midGameMinutes;
    const bool stopsForMidGame = !midGameDone && midGameDue > pass.startMinutes && midGameDue < targetMinutes;
    // The speed and the time to run until in one step: the simulation thread,
    // woken by the speed, never runs without the time to stop at.
    session.document.SetLocalSpeed(GameSpeedManager::kMaxSpeed,
                                   FPDateTime::FromMinutes(stopsForMidGame ? midGameDue : targetMinutes));
    const auto finished = [&session, targetMinutes](const GameEventThread::RunState& state) {
        return state.loopEnded || state.gameOver || session.endOfRecording.load() ||
               (state.speed == 0 && state.gameMinutes >= targetMinutes);
    };
    const auto midGameReached = [midGameDue, stopsForMidGame](const GameEventThread::RunState& state) {
        return state.gameMinutes >= midGameDue && (!stopsForMidGame || state.speed == 0);
    };
    // The simulation thread wakes this one at each new game minute; the
    // progress report rides on the first of those wake-ups once its interval
    // has passed, so a fast game wakes this thread once a minute and no more.
    // Only minutes slower than twice the interval leave the report to the
    // wait's own limit.
    auto nextReport = started + kHeadlessProgressInterval;
    const auto finishedOrReport = [&finished, &nextReport](const GameEventThread::RunState& state) {
        return finished(state) || std::chrono::steady_clock::now() >= nextReport;
    };
    bool cutShort = false;
    for (;;) {
        if (session.livePump && !replay) {
            // The network's news are handled on this thread: it waits on
            // them, a few milliseconds at a time, instead of on the game.
            while (!cutShort && !finishedOrReport(thread.GetRunState()) &&
                   (midGameDone || !midGameReached(thread.GetRunState())))
                cutShort = !session.livePump(session.document);
        } else if (midGameDone) {
            thread.WaitForRunState(finishedOrReport, 2 * kHeadlessProgressInterval);
        } else {
            thread.WaitForRunState(
                [&finishedOrReport, &midGameReached](const GameEventThread::RunState& state) {
                    return finishedOrReport(state) || midGameReached(state);
                },
                2 * kHeadlessProgressInterval);
        }
        const GameEventThread::RunState state = thread.GetRunState();
        if (!midGameDone && !cutShort && midGameReached(state) && !finished(state)) {
            midGameDone = true;
            session.midGame(state.gameMinutes - pass.startMinutes);
            if (stopsForMidGame)
                session.document.SetLocalSpeed(GameSpeedManager::kMaxSpeed, FPDateTime::FromMinutes(targetMinutes));
        }
        const bool done = finished(state) || cutShort;
        nextReport = std::chrono::steady_clock::now() + kHeadlessProgressInterval;
        if (m_progressSink) {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
            m_progressSink({replay, state.gameMinutes, state.minutesRun, total,
                            seconds > 0.0 ? static_cast<double>(state.minutesRun) / seconds : 0.0, done});
        }
        if (done)
            break;
    }
    thread.Stop();
    summary.liveCutShort = summary.liveCutShort || (cutShort && !replay);
    pass.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const GameEventThread::RunState state = thread.GetRunState();
    pass.ran = true;
    pass.minutesRun = state.minutesRun;
    pass.ticksRun = state.ticksRun;
    pass.eventsRun = state.eventsRun;
    pass.gameOver = state.gameOver;
    pass.fireSupport = session.fireSupport;
    pass.fighting = session.fighting;
    if (session.endOfRecording.load()) {
        // The replay stopped where the recording ended: report the last
        // state it holds that was verified.
        std::lock_guard lock(session.lastMutex);
        pass.endMinutes = session.endMinutes;
        pass.finalChecksum = session.endChecksum;
        pass.ticksRun = session.endTicks;
        pass.minutesRun = static_cast<std::int64_t>(pass.endMinutes) - pass.startMinutes;
    } else {
        pass.endMinutes = session.scenario->GetCurrentTime().GetMinutes();
        pass.finalChecksum = ComputeGameStateChecksum(session.document.GetScenarioDatabase());
    }
    // Where the game stopped, whichever way the pass ended: a replay that
    // stopped at its recording's end stands in the last state the recording
    // holds, the one the recorded game ended in.
    ReadSideStandings(session, pass);
    return true;
}

// Once the game has started: how its computer side is commanded, its top
// headquarters and the tasks of the side it received. The simulation runs:
// read between its passes.
void HeadlessGame::ReadComputerCommand(Session& session, Summary& summary)
{
    const std::lock_guard lock(session.Thread().GetStateLock());
    for (std::int32_t i = 0; i < session.scenario->GetSideCount(); ++i) {
        ScenSide* side = session.scenario->GetSide(i);
        const ScenRealForce* top = side != nullptr ? side->GetOnMapRootForce() : nullptr;
        if (top == nullptr || top->GetHumanPlayer() != nullptr)
            continue;
        summary.computerTopHq = top->GetName();
        summary.computerSideTasks = 0;
        for (const CPodIDPtr<ScenTask>& entry : side->GetSideTasks())
            summary.computerSideTasks += entry.Get() != nullptr ? 1 : 0;
        return;
    }
}

// After a pass, its thread stopped: each side where the game stands.
void HeadlessGame::ReadSideStandings(Session& session, Pass& pass)
{
    pass.sides.clear();
    for (std::int32_t i = 0; i < session.scenario->GetSideCount(); ++i) {
        ScenSide* side = session.scenario->GetSide(i);
        if (side == nullptr)
            continue;
        SideStanding standing;
        standing.name = side->GetName();
        standing.victoryPoints = side->GetVictoryPoints();
        standing.meterRaw = side->GetVictoryMeter().GetRaw();
        standing.resultLevel = side->GetResultLevel();
        standing.surrenderState = side->GetSurrenderState();
        standing.suppliedAmmo = side->GetDump2().GetAmmo();
        standing.suppliedBasics = side->GetDump2().GetBasics();
        standing.suppliedFuel = side->GetDump2().GetFuel();
        standing.airSorties =
            std::as_const(*side).GetAirSorties().GetSize() + std::as_const(*side).GetAirSorties2().GetSize();
        standing.reinforcementsArrived = HeadlessCountArrivedReinforcements(*side);
        if (const ScenSide* enemy = side->GetEnemySide()) {
            standing.menLost = enemy->GetPersonnelLosses();
            standing.vehiclesLost = enemy->GetVehicleLosses();
        }
        const ScenSide::SupplyTally& tally = side->GetSupplyTally();
        standing.supplyReceived = tally.received;
        standing.supplyDelivered = tally.delivered;
        standing.supplyLost = tally.lost;
        standing.supplyColumns = tally.columns;
        ReadBattleCount(session, i, *side, standing);
        std::int64_t units = 0;
        std::int64_t fatigue = 0;
        std::int64_t morale = 0;
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces()) {
            const ScenRealForce* unit = entry.Get();
            if (unit == nullptr || !unit->IsOnMap())
                continue;
            ++units;
            fatigue += unit->GetFatigue().GetRaw();
            morale += unit->GetMorale().GetRaw();
        }
        standing.unitsOnMap = static_cast<std::int32_t>(units);
        for (const CPodIDPtr<ScenRealForce>& entry : side->GetForces())
            if (const ScenRealForce* unit = entry.Get(); unit != nullptr &&
                                                         unit->GetStatus() == kScenForceDestroyed &&
                                                         unit->GetRemovalReason() == kScenRemovalDisbanded)
                ++standing.unitsDisbanded;
        if (units > 0) {
            standing.meanFatigueRaw = static_cast<std::int32_t>(fatigue / units);
            standing.meanMoraleRaw = static_cast<std::int32_t>(morale / units);
        }
        pass.sides.push_back(standing);
    }
}

// After a pass, its thread stopped: the side's losses by cause as its
// enemy booked them, its units destroyed, and what the battle watch counted.
void HeadlessGame::ReadBattleCount(Session& session, std::int32_t sideIndex, ScenSide& side,
                                   SideStanding& standing)
{
    if (const ScenSide* enemy = side.GetEnemySide()) {
        for (std::size_t i = 0; i < standing.menLostByCause.size(); ++i)
            standing.menLostByCause[i] = enemy->GetPersonnelLossesByCause(static_cast<int>(i));
        for (std::size_t i = 0; i < standing.vehiclesLostByCause.size(); ++i)
            standing.vehiclesLostByCause[i] = enemy->GetVehicleLossesByCause(static_cast<int>(i));
    }
    if (static_cast<std::size_t>(sideIndex) < session.battle.sides.size()) {
        const Session::BattleWatch::Tally& tally = session.battle.sides[static_cast<std::size_t>(sideIndex)];
        standing.unitsRouted = tally.routed;
        standing.unitsRecovered = tally.recovered;
        standing.unitsDestroyed = tally.destroyed;
        standing.roundsFired = tally.rounds;
        standing.reportsSent = tally.reports;
    }
    standing.plans = session.plans.GetCount(static_cast<std::size_t>(sideIndex));
}

// After a pass, its thread stopped.
bool HeadlessGame::WriteTerms(Session& session, const Settings& settings, Summary& summary)
{
    if (settings.termsPath.empty())
        return true;
    std::string error;
    if (WriteGameStateChecksumDump(session.document.GetScenarioDatabase(), settings.termsPath, error))
        return true;
    summary.error = error;
    return false;
}

bool HeadlessGame::CheckRecordingTarget(const Settings& settings, const std::filesystem::path& target,
                                        std::string& error)
{
    error = HeadlessFiles::DescribeOutput(target);
    if (!error.empty())
        return false;
    struct Input
    {
        const char* what;
        std::filesystem::path path;
    };
    const Input inputs[] = {
        {"the scenario file the game plays", settings.scenario},
        {"the plan file", settings.planPath},
        {"the computer side's plan file", settings.computerPlanPath},
    };
    for (const Input& input : inputs)
        if (!input.path.empty() && HeadlessFiles::SameFile(target, input.path)) {
            error = "--record " + target.string() + " names " + input.what + "; give the recording a path of its own";
            return false;
        }
    return true;
}

bool HeadlessGame::RunPlay(const Settings& settings, const std::filesystem::path& partial, Summary& summary)
{
    // The game opens its scenario for writing: play a copy, never the
    // content, under a name of this run's own, removed once the game is over.
    HeadlessWorkingFile working;
    if (!working.Create(FPContentFolders::GetFolder("Saved Games"), kWorkingScenarioName,
                        settings.scenario.extension().string(), summary.error) ||
        !HeadlessFiles::CopyFile(settings.scenario, working.GetPath(), summary.error))
        return false;
    Session live;
    live.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    live.document.SetStandInSeed(settings.seed);
    live.document.SetEventTimes(m_liveEventTimes);
    live.recordingPath = partial;
    live.recordingTarget = summary.recording;
    if (settings.beforeRecordingWrite)
        live.recorder.SetWriteObserver(settings.beforeRecordingWrite);
    if (settings.recordingBufferBytes != 0)
        live.recorder.SetWriteBufferSize(settings.recordingBufferBytes);
    if (settings.plan && !settings.plan->GetStrikes().empty()) {
        summary.strikesPlanned = static_cast<std::int32_t>(settings.plan->GetStrikes().size());
        live.liveStep = [&live, strikes = settings.plan->GetStrikes()](ScenScenario&) { CallStrike(live, strikes); };
    }
    if (settings.computerPlan)
        live.beforeStart = [&live, &settings, &summary](std::string& error) {
            return WriteComputerPlan(live, *settings.computerPlan, summary, error);
        };
    live.startSeam = settings.beforeStart;
    live.eventSeam = settings.aroundEvent;
    live.liveNetwork = settings.liveNetwork;
    live.livePump = settings.livePump;
    if (!live.Open(working.GetPath(), settings.scenario, settings.profileEventID, summary.error,
                   settings.afterMinute))
        return false;
    summary.scenarioName = live.scenario->GetName();
    ReadComputerCommand(live, summary);
    summary.savedFileDifferences = live.fileDifferences;
    Notice(live.fileDifferences);
    if (settings.plan && !SendPlan(live, *settings.plan, summary))
        return false;
    // A player under total staff support leaves its side's close support to
    // its staff: one who calls strikes takes the side back first, as the
    // player does in the game, through the network and so in the recording;
    // at the start, unless the first strike waits for its minutes (then the
    // strike's call takes it back when they have been played).
    if (summary.strikesPlanned > 0) {
        live.strikesFrom = live.scenario->GetCurrentTime().GetMinutes();
        if (settings.plan->GetStrikes().front().afterMinutes == 0) {
            live.document.SendStaffSupport(ScenHumanPlayer::kNoStaffSupport);
            live.staffHandedOver = true;
        }
    }
    // A plan refused mid-game ends the game as one refused at the start does.
    bool laterRefused = false;
    if (settings.laterPlan || settings.laterChange) {
        live.midGameMinutes = static_cast<std::uint32_t>(std::max(settings.laterPlanMinutes, 0));
        live.midGame = [&live, &settings, &summary, &laterRefused](std::uint32_t minutesRun) {
            if (settings.laterPlan && !SendPlan(live, *settings.laterPlan, summary)) {
                laterRefused = true;
                return;
            }
            if (settings.laterChange)
                settings.laterChange(live.document);
            summary.laterPlanSentAt = static_cast<std::int32_t>(minutesRun);
        };
    }
    const std::uint32_t start = live.scenario->GetCurrentTime().GetMinutes();
    const std::uint32_t target =
        settings.until ? settings.until->GetMinutes()
                       : start + static_cast<std::uint32_t>(settings.minutes.value_or(kDefaultMinutes));
    if (!RunPass(live, target, false, summary.live, summary) || laterRefused)
        return false;
    summary.strikesCalled = live.strikesCalled;
    summary.strikeMinutes = live.strikeMinutes;
    if (!WriteTerms(live, settings, summary))
        return false;
    ReadOrderOutcomes(live, summary);
    if (m_endInspector)
        m_endInspector(live.document, false);
    if (settings.afterLivePass)
        settings.afterLivePass(live.document);
    // The recording is closed with the game; only a whole one is put in place.
    live.document.EndGame();
    if (!live.recorder.GetWriteError().empty()) {
        summary.error = summary.recording.string() + ": the recording cannot be written: " +
                        live.recorder.GetWriteError();
        return false;
    }
    return true;
}

bool HeadlessGame::PlayIntoWorkingFile(const Settings& settings, HeadlessWorkingFile& partial, Summary& summary)
{
    summary.error = HeadlessFiles::DescribeInput(settings.scenario, "no such scenario file");
    if (!summary.error.empty())
        return false;
    summary.recording =
        settings.recording.empty() ? GameStateRecorder::GetDefaultRecordingPath() : settings.recording;
    if (!CheckRecordingTarget(settings, summary.recording, summary.error))
        return false;
    std::error_code code;
    std::filesystem::create_directories(summary.recording.parent_path(), code);
    if (code) {
        summary.error = summary.recording.parent_path().string() + ": cannot be created: " + code.message();
        return false;
    }
    // Written beside its place under a name of this run's own, put there
    // once the game has run; a replay reads this run's own bytes, whatever
    // another run puts in the place meanwhile.
    if (!partial.Create(summary.recording.parent_path(), "." + summary.recording.filename().string(), ".partial",
                        summary.error, 0644))
        return false;
    return RunPlay(settings, partial.GetPath(), summary);
}

bool HeadlessGame::Play(const Settings& settings, Summary& summary)
{
    HeadlessWorkingFile partial;
    if (!PlayIntoWorkingFile(settings, partial, summary))
        return false;
    if (!HeadlessFiles::PutInPlace(partial.GetPath(), summary.recording, summary.error))
        return false;
    partial.Release();
    return true;
}

bool HeadlessGame::PlayAndReplay(const Settings& settings, Summary& summary)
{
    HeadlessWorkingFile partial;
    if (!PlayIntoWorkingFile(settings, partial, summary))
        return false;

    HeadlessWorkingFile replayScenario;
    if (!replayScenario.Create(FPContentFolders::GetUserDataRoot(), kReplayScenarioName, "", summary.error))
        return false;
    Session replay;
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    replay.document.SetEventTimes(m_replayEventTimes);
    replay.recorder.SetStopAtEnd(true);
    replay.recorder.SetEndOfRecordingHandler([&replay] { replay.MarkEndOfRecording(); });
    const bool opened = replay.recorder.OpenReplay(partial.GetPath(), replay.document.GetRecordingCodec(),
                                                   replayScenario.GetPath());
    if (!HeadlessFiles::PutInPlace(partial.GetPath(), summary.recording, summary.error))
        return false;
    partial.Release();
    if (!opened) {
        summary.error = summary.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    replay.DumpTermsOnMismatch(summary.recording);
    replay.startSeam = settings.beforeStart;
    replay.eventSeam = settings.aroundEvent;
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), summary.recording, settings.profileEventID,
                     summary.error, settings.afterMinute))
        return false;
    summary.recordedFileDifferences = replay.fileDifferences;
    Notice(replay.fileDifferences);
    if (!RunPass(replay, summary.live.endMinutes, true, summary.replay, summary))
        return false;
    if (m_endInspector)
        m_endInspector(replay.document, true);
    summary.replay.recordingReads = replay.recorder.GetReadCallCount();
    DecideVerdict(replay, false, summary);
    return true;
}

bool HeadlessGame::Replay(const Settings& settings, Summary& summary)
{
    summary.error = HeadlessFiles::DescribeInput(settings.recording, "no such recording");
    if (!summary.error.empty())
        return false;
    // The replay stops where the recording ends and writes nothing into it.
    summary.recording = settings.recording;
    HeadlessWorkingFile replayScenario;
    if (!replayScenario.Create(FPContentFolders::GetUserDataRoot(), kReplayScenarioName, "", summary.error))
        return false;
    Session replay;
    replay.recorder.SetMessageSink(m_messageSink ? m_messageSink : [](const std::string&) {});
    replay.document.SetEventTimes(m_replayEventTimes);
    replay.recorder.SetStopAtEnd(true);
    replay.recorder.SetEndOfRecordingHandler([&replay] { replay.MarkEndOfRecording(); });
    if (!replay.recorder.OpenReplay(settings.recording, replay.document.GetRecordingCodec(),
                                    replayScenario.GetPath())) {
        summary.error = settings.recording.string() + ": " + replay.recorder.GetLastError();
        return false;
    }
    replay.recorder.SetMismatchPolicy(GameStateRecorder::MismatchPolicy::ReportAndStop);
    replay.DumpTermsOnMismatch(settings.recording);
    replay.startSeam = settings.beforeStart;
    replay.eventSeam = settings.aroundEvent;
    if (!replay.Open(replay.recorder.GetReplayScenarioPath(), settings.recording, settings.profileEventID,
                     summary.error, settings.afterMinute))
        return false;
    summary.scenarioName = replay.scenario->GetName();
    ReadComputerCommand(replay, summary);
    summary.recordedFileDifferences = replay.fileDifferences;
    Notice(replay.fileDifferences);
    std::uint32_t start = 0;
    {
        const std::lock_guard lock(replay.Thread().GetStateLock());
        start = replay.scenario->GetCurrentTime().GetMinutes();
    }
    std::uint32_t target = replay.scenario->GetEndTime().GetMinutes();
    if (settings.until)
        target = settings.until->GetMinutes();
    else if (settings.minutes)
        target = start + static_cast<std::uint32_t>(*settings.minutes);
    // The progress counts to the recording's end when its closing record
    // says where that is, not to the scenario's.
    if (!RunPass(replay, target, true, summary.replay, summary, replay.recorder.GetRecordedEndMinutes()))
        return false;
    summary.replay.recordingReads = replay.recorder.GetReadCallCount();
    DecideVerdict(replay, settings.until || settings.minutes, summary);
    return WriteTerms(replay, settings, summary);
}

void HeadlessGame::DecideVerdict(Session& session, bool bounded, Summary& summary)
{
    const GameStateRecorder& recorder = session.recorder;
    const std::optional<GameStateRecorder::ReplayEnd>& end = recorder.GetReplayEnd();
    summary.mismatch = recorder.GetMismatch();
    summary.checksumDump = session.checksumDump;
    summary.checksumDumpError = session.checksumDumpError;
    summary.olderChecksumRuleBuild = recorder.IsChecksumRuleOlder() ? recorder.GetRecordedBuild() : 0;
    if (summary.mismatch) {
        summary.verdict = Verdict::Differs;
    } else if (end && end->kind != GameStateRecorder::ReplayEnd::Kind::Whole) {
        summary.verdict = end->kind == GameStateRecorder::ReplayEnd::Kind::Cut ? Verdict::EndsEarly : Verdict::Damaged;
        summary.recordingFault = end;
    } else if (summary.olderChecksumRuleBuild != 0) {
        // Replayed, but nothing was compared: neither a match nor a mismatch.
        summary.verdict = Verdict::NotCompared;
    } else if (summary.live.ran) {
        // The replay of the game just played must reach its end, and no sooner.
        if (!end && summary.replay.endMinutes == summary.live.endMinutes &&
            summary.replay.finalChecksum == summary.live.finalChecksum)
            summary.verdict = Verdict::Matches;
        else if (end && summary.replay.endMinutes < summary.live.endMinutes) {
            summary.verdict = Verdict::EndsEarly;
            summary.recordingFault = GameStateRecorder::ReplayEnd{GameStateRecorder::ReplayEnd::Kind::Cut, end->offset,
                                                                  end->tick,
                                                                  "the recording ends before the game it records"};
        } else {
            summary.verdict = Verdict::Differs;
        }
    } else if (end || recorder.IsAtRecordingEnd()) {
        summary.verdict = Verdict::Matches;
    } else if (bounded && !summary.replay.gameOver) {
        summary.verdict = Verdict::MatchesToBound;
    } else {
        // The game ended before the recording did.
        summary.verdict = Verdict::Differs;
    }
    // A recording of a build that closed none may have been cut between two
    // records: its end reads as a whole recording's, and the summary says so.
    if (summary.verdict == Verdict::Matches && !summary.live.ran && recorder.IsEndUnchecked())
        summary.uncheckedEndBuild = recorder.GetRecordedBuild();
    summary.replayMatched = summary.verdict == Verdict::Matches || summary.verdict == Verdict::MatchesToBound;
}
