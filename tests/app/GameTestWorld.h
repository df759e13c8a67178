/*
 * Wires a whole game around one scenario so a test can drive it through the run loop and compare
 * or replay runs. The constructor prepares the database, collects the unit IDs, seeds the random
 * numbers and only then hands the scenario, network, recorder and step callbacks to the event
 * thread. Framed actions arriving over the network are turned back into GameTestAction objects,
 * which change the units the checksum is computed over. The callbacks capture the world by
 * address, so the thread has to be torn down before the members they use.
 */
#pragma once

// A headless game for the run-loop tests: the fixture scenario with units,
// written to a file so it can be recorded, a stand-in network with one
// registered test action, a speed manager with one player and the data
// folder of the test.

#include "app/GameEventThread.h"
#include "app/GameSpeedManager.h"
#include "app/GameStandInNetwork.h"
#include "app/GameStateChecksum.h"
#include "app/GameStateRecorder.h"
#include "forces/ScenRealForce.h"
#include "foundation/FPContentFolders.h"
#include "foundation/Random.h"
#include "platform/TempFolder.h"
#include "pod/CPodObjectIterator.h"
#include "scenario/ScenTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// Sets a unit's personnel; a value of -1 ends the game instead.
class GameTestAction : public GameRecordedAction
{
public:
    // Written into each frame and registered with the network under the same number, which is how
    // a frame finds the factory that rebuilds the action.
    static constexpr std::int32_t kClassID = 7001;

    GameTestAction(CPodDatabase* database, std::int32_t unitID, std::int32_t value, std::int64_t* appliedAt = nullptr)
        : m_database(database), m_unitID(unitID), m_value(value), m_appliedAt(appliedAt)
    {
    }

    // The value -1 returns early, so the tick is not recorded for it. A unit ID that finds no
    // ScenRealForce changes nothing, yet the tick is still recorded.
    void Apply() override
    {
        if (m_value == -1) {
            if (ScenScenario* scenario = ScenScenario::GetCurrentScenario())
                scenario->SetGameOver();
            return;
        }
        if (auto* unit = dynamic_cast<ScenRealForce*>(m_database->GetObject(ScenRealForce::GetStaticClassID(), m_unitID)))
            unit->SetPersonnel(m_value);
        // Both halves are needed: calling an empty std::function would throw.
        if (m_appliedAt != nullptr && appliedTickSource)
            *m_appliedAt = appliedTickSource();
    }

    void WriteFramed(std::vector<std::uint8_t>& framed) const override
    {
        // The body is eight bytes, unit ID first and then value, each with the lowest byte first:
        // 258 becomes 02 01 00 00. The factory in GameTestWorld reads the same layout, so the two
        // must change together.
        std::vector<std::uint8_t> body;
        for (std::int32_t value : {m_unitID, m_value})
            for (int shift = 0; shift < 32; shift += 8)
                body.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift));
        GameStandInNetwork::WriteFrame(kClassID, body, framed);
    }

    std::function<std::int64_t()> appliedTickSource;

private:
    CPodDatabase* m_database;
    std::int32_t m_unitID;
    std::int32_t m_value;
    // Not owned; when set, the target must outlive the action. Actions rebuilt from a frame leave
    // it null.
    std::int64_t* m_appliedAt;
};

class GameTestWorld
{
public:
    static constexpr std::int32_t kSeed = 12345;

    // The unit count matters only without a path; a given scenario file brings its own units.
    explicit GameTestWorld(std::int32_t units = 3, const std::string& scenarioPath = {})
    {
        FPContentFolders::SetUserDataRoot(temp.Path() / "data");
        if (scenarioPath.empty()) {
            for (std::int32_t i = 0; i < units; ++i)
                fixture.database->AddObject(new ScenRealForce());
            EXPECT_TRUE(fixture.WriteAndReopen(file.GetPath()));
            path = file.GetPath();
        } else {
            std::string message;
            fixture.database = std::make_unique<ScenPodDatabase>();
            EXPECT_TRUE(fixture.database->OpenScenario(scenarioPath, CPodDatabase::kModeReadWrite, message))
                << message;
            fixture.scenario = fixture.database->GetScenario();
            path = scenarioPath;
        }
        // IDs are kept rather than pointers, and Unit looks the object up again on each call.
        for (CPodObjectIterator<ScenRealForce> it(fixture.database.get()); !it.AtEnd(); it.Next())
            unitIDs.push_back(it.GetObjectID());
        SeedRandom(kSeed);
        network.RegisterActionClass(GameTestAction::kClassID, [this](const std::uint8_t* body, std::size_t size) {
            std::unique_ptr<GameRecordedAction> action;
            // A body of any other length yields a null action, so the reads below stay within
            // bytes 0 to 7.
            if (size == 8) {
                // Each byte is widened to unsigned before the shift, so a high top byte does not
                // shift into a sign bit. FF FF FF FF comes back as -1, the end-of-game value.
                auto read = [body](int at) {
                    return static_cast<std::int32_t>(static_cast<std::uint32_t>(body[at]) |
                                                     (static_cast<std::uint32_t>(body[at + 1]) << 8) |
                                                     (static_cast<std::uint32_t>(body[at + 2]) << 16) |
                                                     (static_cast<std::uint32_t>(body[at + 3]) << 24));
                };
                action = std::make_unique<GameTestAction>(fixture.database.get(), read(0), read(4));
            }
            return action;
        });
        recorder.SetChecksumSource([this] { return ComputeGameStateChecksum(*fixture.database); });
        recorder.SetGameTimeSource([this] { return fixture.scenario->GetCurrentTime(); });
        recorder.SetMessageSink([this](const std::string& text) { messages.push_back(text); });
        speed.AddPlayer(0);
        thread = std::make_unique<GameEventThread>(speed);
        thread->SetScenario(fixture.scenario, fixture.database.get());
        thread->SetNetwork(&network);
        thread->SetRecorder(&recorder);
        // Every minute draws: a run that draws differently checksums differently.
        thread->SetMinuteStep([this](ScenScenario& scenario) {
            // The draw follows the scenario's own minute and needs a first unit; with zero units
            // this step draws nothing.
            scenario.StepMinute();
            if (auto* unit = Unit(0))
                unit->SetPersonnel(RandomInt(1000));
        });
        thread->SetEndOfGameStep([this](ScenScenario& scenario) {
            scenario.EndGame();
            ++endOfGameSteps;
        });
    }

    ~GameTestWorld()
    {
        // The thread goes first because its steps use unitIDs and endOfGameSteps, which are
        // declared after it and would otherwise be destroyed before it. Recording stops next,
        // while messages and the fixture still exist for the recorder's callbacks.
        thread.reset();
        recorder.StopRecording();
    }

    // The n-th unit (from 0) in object ID order.
    ScenRealForce* Unit(std::size_t n)
    {
        if (n >= unitIDs.size())
            return nullptr;
        const std::int32_t objectID = unitIDs[n];
        return dynamic_cast<ScenRealForce*>(
            fixture.database->GetObject(ScenRealForce::GetStaticClassID(), objectID));
    }

    std::uint32_t StartMinutes() const { return static_cast<std::uint32_t>(kScenTestStartMinutes); }

    // Runs at full speed until the game time, then waits for the pause.
    bool RunUntilMinute(std::uint32_t minutes)
    {
        // Player 0 is the one added in the constructor; the last argument is the game time at
        // which the run should halt.
        speed.SetPlayerSpeed(0, 4, FPDateTime::FromMinutes(minutes));
        return WaitPausedAt(minutes);
    }

    bool WaitPausedAt(std::uint32_t minutes)
    {
        return thread->WaitForRunState(
            [minutes](const GameEventThread::RunState& state) {
                // The minute must match exactly, so a pause at another minute does not count. An
                // ended loop also satisfies the wait, which saves sitting out the 30 seconds when
                // the game finishes early.
                return state.loopEnded || (state.speed == 0 && state.gameMinutes == minutes);
            },
            std::chrono::seconds(30));
    }

    // Declared first and so destroyed last, after the database and recorder that may use files
    // below it.
    TempFolder temp;
    ScenTestFile file;
    ScenTestScenario fixture;
    std::string path;
    GameStandInNetwork network{kSeed};
    GameSpeedManager speed;
    GameStateRecorder recorder;
    std::unique_ptr<GameEventThread> thread;
    std::vector<std::string> messages;
    std::vector<std::int32_t> unitIDs;
    std::atomic<int> endOfGameSteps{0};
};
