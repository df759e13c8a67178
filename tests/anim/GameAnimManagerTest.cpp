/*
 * Checks how a GameAnimManager orders, numbers, animates, resets and deletes the objects handed to
 * it, and how the shared manager is released and made again. The test objects write their calls
 * and their deletion to a log that the test owns, while a visitor collects the names it reaches.
 * Tests then compare the log or the names with the expected order. As objects also log from their
 * destructors, the log has to outlive the manager holding them.
 */
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObject.h"
#include "anim/GameAnimObjectVisitor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Records what happens to it in a shared log; can finish itself on a tick.
class LogObject : public GameAnimObject {
public:
    // The log is borrowed, not owned, and is written to as late as the destructor. Tests therefore
    // declare it before the manager, since locals are destroyed in reverse order.
    LogObject(std::string name, std::vector<std::string>* log, bool finishOnAnimate = false)
        : m_name(std::move(name)), m_log(log), m_finishOnAnimate(finishOnAnimate) {}
    ~LogObject() override { m_log->push_back("delete " + m_name); }
    bool Draw(GameAnimRefreshContext&) override { return true; }
    void Animate() override
    {
        m_log->push_back("animate " + m_name);
        if (m_finishOnAnimate)
            MarkFinished();
    }
    void Reset() override { m_log->push_back("reset " + m_name); }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
    std::vector<std::string>* m_log;
    bool m_finishOnAnimate;
};

// A handler with children, which asks the visitor before descending.
class LogHandler : public LogObject {
public:
    using LogObject::LogObject;
    // Calls Enter for the handler itself and never Visit, so a handler's own name does not turn up
    // in NameVisitor::names; a refusal returns before any child is reached.
    void Accept(GameAnimObjectVisitor& visitor, bool reverse) override
    {
        if (!visitor.Enter(*this))
            return;
        for (auto& child : children)
            child->Accept(visitor, reverse);
    }
    std::vector<std::unique_ptr<LogObject>> children;
};

class NameVisitor : public GameAnimObjectVisitor {
public:
    // The cast is unchecked: whatever a test adds to the manager must derive from LogObject.
    bool Visit(GameAnimObject& object) override
    {
        names.push_back(static_cast<LogObject&>(object).Name());
        return true;
    }
    bool Enter(GameAnimObject& handler) override { return static_cast<LogObject&>(handler).Name() != skip; }
    std::vector<std::string> names;
    std::string skip;
};

TEST(GameAnimManagerTest, VisitsByKeyThenInsertionOrderAndReverse)
{
    std::vector<std::string> log;
    GameAnimManager manager;
    manager.Add(new LogObject("b0", &log), 0);
    manager.Add(new LogObject("top", &log), 512);
    manager.Add(new LogObject("under", &log), -512);
    manager.Add(new LogObject("b1", &log), 0);
    NameVisitor forward;
    manager.Visit(forward, false);
    // Keys sort ascending, negative ones first, and the equal keys of b0 and b1 keep the order of
    // adding. Reverse turns the whole sequence round, so b1 then comes before b0.
    EXPECT_EQ(forward.names, (std::vector<std::string>{"under", "b0", "b1", "top"}));
    NameVisitor backward;
    manager.Visit(backward, true);
    EXPECT_EQ(backward.names, (std::vector<std::string>{"top", "b1", "b0", "under"}));
}

TEST(GameAnimManagerTest, SerialNumbersStartAtOneAndNeverRepeat)
{
    std::vector<std::string> log;
    GameAnimManager manager;
    auto* first = new LogObject("a", &log);
    auto* second = new LogObject("b", &log);
    EXPECT_EQ(first->GetSerial(), 0);
    manager.Add(first, 0);
    manager.Add(second, 0);
    EXPECT_EQ(first->GetSerial(), 1);
    EXPECT_EQ(second->GetSerial(), 2);
    EXPECT_EQ(first->GetManager(), &manager);
    manager.Clear();
    auto* third = new LogObject("c", &log);
    manager.Add(third, 0);
    // Clear does not restart the count: after 1 and 2 the next object gets 3.
    EXPECT_EQ(third->GetSerial(), 3);
}

TEST(GameAnimManagerTest, ObjectFinishedInAnimateIsDeletedBeforeTheNextPassReachesIt)
{
    std::vector<std::string> log;
    GameAnimManager manager;
    manager.Add(new LogObject("spark", &log, true), 500);
    manager.Add(new LogObject("unit", &log), 0);
    manager.AnimateAll();
    EXPECT_EQ(manager.GetObjectCount(), 2u);  // still there until the next pass
    // This visit is the next pass: it deletes spark before the visitor could see it, which brings
    // the count from 2 to 1.
    NameVisitor visitor;
    manager.Visit(visitor, false);
    EXPECT_EQ(visitor.names, (std::vector<std::string>{"unit"}));
    EXPECT_EQ(manager.GetObjectCount(), 1u);
    // The unit is animated first although it was added second, because its key 0 is below 500.
    EXPECT_EQ(log, (std::vector<std::string>{"animate unit", "animate spark", "delete spark"}));
}

TEST(GameAnimManagerTest, ClockAdvancesPerTickAndReturnsToZeroAtTheMinuteEnd)
{
    std::vector<std::string> log;
    GameAnimManager manager;
    EXPECT_EQ(manager.GetStep().GetRaw(), 410);
    // With a step of a quarter, four ticks add up to exactly 1, so the clock can be compared for
    // equality.
    manager.SetStep(CPodFloat(1) / CPodFloat(4));
    manager.Add(new LogObject("unit", &log), 0);
    for (int tick = 0; tick < 4; ++tick)
        manager.Update(GameAnimManager::kTickCode, nullptr);
    EXPECT_EQ(manager.GetClock(), CPodFloat(1));
    manager.Update(9001, nullptr);  // other codes change nothing
    EXPECT_EQ(manager.GetClock(), CPodFloat(1));
    manager.Update(GameAnimManager::kMinuteEndCode, nullptr);
    EXPECT_EQ(manager.GetClock().GetRaw(), 0);
    EXPECT_EQ(log.back(), "reset unit");
}

TEST(GameAnimManagerTest, RefusedHandlerSkipsItsChildrenButNotLaterLayers)
{
    std::vector<std::string> log;
    GameAnimManager manager;
    auto* handler = new LogHandler("enemy", &log);
    handler->children.push_back(std::make_unique<LogObject>("hidden", &log));
    // The lowest key puts the refused handler first, so own and route are reached only if the pass
    // goes on after a refusal.
    manager.Add(handler, -128);
    auto* own = new LogHandler("own", &log);
    own->children.push_back(std::make_unique<LogObject>("shown", &log));
    manager.Add(own, 0);
    manager.Add(new LogObject("route", &log), 128);
    NameVisitor visitor;
    visitor.skip = "enemy";
    manager.Visit(visitor, false);
    EXPECT_EQ(visitor.names, (std::vector<std::string>{"shown", "route"}));
}

TEST(GameAnimManagerTest, DeletingTheManagerDeletesFinishedObjectsAndHandlerChildren)
{
    std::vector<std::string> log;
    {
        // The inner scope destroys the manager while the log is still there to be read.
        GameAnimManager manager;
        auto* handler = new LogHandler("handler", &log);
        handler->children.push_back(std::make_unique<LogObject>("child", &log));
        manager.Add(handler, 0);
        auto* done = new LogObject("done", &log);
        // No pass runs after this, so the finished object is still held when the manager is
        // destroyed.
        done->MarkFinished();
        manager.Add(done, 500);
    }
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, (std::vector<std::string>{"delete child", "delete done", "delete handler"}));
}

TEST(GameAnimManagerTest, ReleaseMakesANewManagerOnNextUse)
{
    GameAnimManager* first = &GetGameAnimManager();
    EXPECT_EQ(first, &GetGameAnimManager());
    ReleaseGameAnimManager();
    // The new manager's address is not compared with the old one, since an allocator may hand out
    // the same address again.
    GameAnimManager& second = GetGameAnimManager();
    EXPECT_EQ(second.NextSerial(), 1);
    ReleaseGameAnimManager();
}

}  // namespace
