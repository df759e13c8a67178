/*
 * Owns the animation objects in a multimap sorted by layer key and runs every pass over them:
 * drawing, purging, ticks and minute ends. Each pass also deletes the finished objects it meets.
 * Public operations take the same re-entrant lock, which lets them call one another, and Update
 * turns the document's codes into AnimateAll or ResetAll.
 */
#include "anim/GameAnimManager.h"

#include "anim/GameAnimObject.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimRefreshVisitor.h"

#include <mutex>

namespace {

// Guards only the pointer below; the manager's contents have their own lock.
std::mutex g_holderMutex;
std::unique_ptr<GameAnimManager> g_manager;

}  // namespace

GameAnimManager::GameAnimManager() = default;

GameAnimManager::~GameAnimManager()
{
    // Nothing may reach a half-destroyed manager.
    StopObserving();
    Clear();
}

void GameAnimManager::Add(GameAnimObject* object, int32_t key)
{
    if (object == nullptr)
        return;
    std::lock_guard guard(m_lock);
    // Calls back into NextSerial, which takes m_lock a second time on this thread.
    object->AttachToManager(this);
    // A multimap inserts equal keys after the ones already there.
    m_layers.emplace(key, std::unique_ptr<GameAnimObject>(object));
}

template <class Action>
void GameAnimManager::WalkForward(Action action)
{
    for (auto it = m_layers.begin(); it != m_layers.end();) {
        if (it->second->IsFinished()) {
            it = m_layers.erase(it);
            continue;
        }
        GameAnimObject& object = *it->second;
        // Stepping on first keeps the iterator valid even if the action takes this object out of
        // the map.
        ++it;
        action(object);
    }
}

void GameAnimManager::Visit(GameAnimObjectVisitor& visitor, bool reverse)
{
    std::lock_guard guard(m_lock);
    if (!reverse) {
        WalkForward([&](GameAnimObject& object) { object.Accept(visitor, false); });
        return;
    }
    auto it = m_layers.end();
    while (it != m_layers.begin()) {
        --it;
        if (it->second->IsFinished()) {
            // Erasing returns the element after the erased one, and the next decrement steps back
            // over it. With keys 0, 128 and 383 and 128 finished, `it` returns to 383 and then
            // moves to 0.
            it = m_layers.erase(it);
            continue;
        }
        it->second->Accept(visitor, true);
    }
}

void GameAnimManager::DrawAll(GameAnimRefreshContext& context)
{
    std::lock_guard guard(m_lock);
    GameAnimRefreshVisitor visitor(&context);
    Visit(visitor, false);
}

void GameAnimManager::PurgeFinished()
{
    // The visitor does nothing, but Accept still runs, so a handler can drop its own finished
    // children.
    DummyGameAnimObjectVisitor visitor;
    Visit(visitor, false);
}

void GameAnimManager::Clear()
{
    std::lock_guard guard(m_lock);
    // Taken out first, so an object's destructor never sees a half-emptied map.
    Layers layers;
    layers.swap(m_layers);
    layers.clear();
}

void GameAnimManager::SetStep(CPodFloat step)
{
    std::lock_guard guard(m_lock);
    m_step = step;
}

CPodFloat GameAnimManager::GetStep() const
{
    std::lock_guard guard(m_lock);
    return m_step;
}

CPodFloat GameAnimManager::GetClock() const
{
    std::lock_guard guard(m_lock);
    return m_clock;
}

int32_t GameAnimManager::NextSerial()
{
    std::lock_guard guard(m_lock);
    // Clear does not restart the counter, so serials are not reused within one manager.
    return ++m_serialCounter;
}

std::size_t GameAnimManager::GetObjectCount() const
{
    std::lock_guard guard(m_lock);
    return m_layers.size();
}

void GameAnimManager::AnimateAll()
{
    std::lock_guard guard(m_lock);
    // Advanced before the walk, so objects that read the clock in Animate see the new tick.
    m_clock = m_clock + m_step;
    WalkForward([](GameAnimObject& object) { object.Animate(); });
}

void GameAnimManager::ResetAll()
{
    std::lock_guard guard(m_lock);
    m_clock = CPodFloat::FromRaw(0);
    WalkForward([](GameAnimObject& object) { object.Reset(); });
}

void GameAnimManager::Update(int32_t code, void* /*data*/)
{
    if (code == kMinuteEndCode)
        ResetAll();
    else if (code == kTickCode)
        AnimateAll();
}

GameAnimManager& GetGameAnimManager()
{
    std::lock_guard guard(g_holderMutex);
    if (!g_manager)
        g_manager = std::make_unique<GameAnimManager>();
    // The reference is valid only until ReleaseGameAnimManager runs.
    return *g_manager;
}

void ReleaseGameAnimManager()
{
    // Declared outside the inner block so that the manager is destroyed after the mutex is
    // released; a destructor that called GetGameAnimManager would otherwise deadlock.
    std::unique_ptr<GameAnimManager> manager;
    {
        std::lock_guard guard(g_holderMutex);
        manager.swap(g_manager);
    }
}
