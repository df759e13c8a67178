#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

class ScenEvent;
class ScenScenario;

// What one side's headquarters planned over a pass, counted beside the game
// and never in it (the checksum never sees it).
struct HeadlessPlanCount
{
    // The headquarters (units that command others) that planned a mission.
    std::int32_t headquarters = 0;
    // Their missions, by the type of each mission's objective task when it
    // was first seen: every mission but the hold where it stands that a
    // headquarters without orders takes.
    std::map<std::int32_t, std::int32_t> missionsByType;
    // Orders a headquarters passed down that reached their unit, and the
    // minutes they took on the way, summed.
    std::int32_t ordersPassed = 0;
    std::int64_t orderDelayMinutes = 0;
    // Whole plans revised: the top headquarters' periodic revisions and the
    // headquarters' answers to a subordinate's news of a mission given up.
    std::int32_t replans = 0;
    // Attacks planned within a mission to hold ground (on an enemy that came
    // near or took the place), and missions of giving ground (withdrawals and
    // delays, a delay's fall-back to its next position and a headquarters
    // pulling back to bunker down among them).
    std::int32_t counterAttacks = 0;
    std::int32_t withdrawals = 0;
    // Missions of the headquarters given up.
    std::int32_t missionsAbandoned = 0;

    std::int32_t Missions() const;
    bool operator==(const HeadlessPlanCount&) const = default;
};

// Watches the planners of both sides on the simulation thread, around each
// event and after each minute's step, reading the game and changing
// nothing: the orders posted (with their delay) and received, the missions
// that come into headquarters' plans and what becomes of them.
class HeadlessPlanWatch
{
public:
    // Around each event (done: after it ran).
    void WatchEvent(ScenEvent& event, bool done, ScenScenario& scenario);
    // After each minute's step.
    void WatchMinute(ScenScenario& scenario);

    // The side's count so far, by the side's place in the scenario.
    HeadlessPlanCount GetCount(std::size_t sideIndex) const;

private:
    struct PendingOrders
    {
        std::int32_t side = -1;
        std::int32_t delayMinutes = 0;
        bool passedDown = false;
    };
    struct Mission
    {
        std::int32_t side = -1;
        bool abandoned = false;
    };

    HeadlessPlanCount& For(std::int32_t side);
    // The objects that came into the game since the last look.
    void LookForNew(ScenScenario& scenario);
    void LookAtMissions(ScenScenario& scenario);

    std::vector<HeadlessPlanCount> m_sides;
    std::map<std::int32_t, std::vector<std::int32_t>> m_headquarters;
    std::map<std::int32_t, PendingOrders> m_orders;
    std::map<std::int32_t, Mission> m_missions;
    // The highest object ID of each kind looked at.
    std::int32_t m_lastOrders = 0;
    std::int32_t m_lastMission = 0;
    std::int32_t m_lastTask = 0;
    bool m_looked = false;
};
