#pragma once

#include "foundation/FPDateTime.h"
#include "pod/CPodFloat.h"
#include "pod/CPodPersistent.h"
#include "scenario/ScenClassIds.h"

#include <cstdint>

class CPodArchive;
class CPodClass;
class ScenEventList;

// A timed happening of the battle: a database object that carries the game
// minute it is due in and performs itself when the simulation reaches it.
// Events wait on the scenario's event list; the run loop executes them in list
// order and cancels each one after it has run, so an event that must happen
// again posts a new event rather than itself.
//
// Posting is always: create, add to the scenario database (which gives the
// object ID the ordering value depends on), set the members and the time, then
// ScenScenario::PostEvent.
class ScenEvent : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ScenClassId::kScenEvent; }
    static constexpr const char* GetStaticClassName() { return "ScenEvent"; }

    // The type a unit shows when it has no current event.
    static constexpr std::int32_t kNoEventType = 40;

    // What the event list reads of a task event (the task event class answers
    // for itself); every object ID is -1 when there is none.
    struct TaskLinks
    {
        bool isTaskEvent = false;
        std::int32_t taskID = kNoObjectID;
        // The unit at the head of the task's force group.
        std::int32_t taskForceID = kNoObjectID;
        // The unit whose task event this one queues behind.
        std::int32_t unitAheadID = kNoObjectID;
    };

    ScenEvent() = default;
    ~ScenEvent() override;

    // The persistent part, then the time. Subclasses store this part first.
    void Serialize(CPodArchive& archive) override;
    const CPodClass& GetClass() const override = 0;
    // Takes the event off the current scenario's list and out of its database.
    // The object itself lives on while a counted pointer holds it (the run
    // loop holds the one it executes).
    virtual void Cancel();
    virtual std::int32_t GetEventType() const = 0;
    virtual void Execute() = 0;
    // Does not move the event in the list: post it again after a change.
    virtual void SetTime(FPDateTime time);
    // Orders the events of one minute and picks the tick they run in:
    // (object ID mod 60) / 60 unless a class says otherwise.
    virtual CPodFloat GetOrderingValue() const;

    virtual TaskLinks GetTaskLinks() const { return {}; }

    FPDateTime GetTime() const noexcept { return m_time; }

    // Set by the run loop just before Execute; code that cancels the events of
    // a unit or a task passes over an executing one.
    void SetExecuting(std::int32_t executing) noexcept { m_executing = executing; }
    std::int32_t IsExecuting() const noexcept { return m_executing; }

    // Takes the event off the list, gives it the time and posts it again.
    void Reschedule(FPDateTime time);

    // The base ordering value of an object ID.
    static CPodFloat OrderingValueOf(std::int32_t objectID);

private:
    friend class ScenEventList;

    // What the event list holding the event keeps on it: its neighbours and
    // the key it was posted with. A copy of an event is not listed.
    struct ListLinks
    {
        ListLinks() = default;
        ListLinks(const ListLinks&) noexcept {}
        ListLinks& operator=(const ListLinks&) noexcept { return *this; }

        const ScenEventList* list = nullptr;
        ScenEvent* previous = nullptr;
        ScenEvent* next = nullptr;
        std::uint32_t time = 0;
        std::int32_t orderingValue = 0;
        bool isTaskEvent = false;
    };

    FPDateTime m_time;
    std::int32_t m_executing = 0;
    ListLinks m_listLinks;
};
