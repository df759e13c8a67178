/*
 * Turns a task key or an object ID into the map object that stands for it now. The route lookups
 * visit the map manager's objects to find the task handler, then scan one of its two route lists;
 * the waypoint helpers read the ends of a route so found. Nothing is cached, so each call searches
 * again and its result has to be tested for null.
 */
#include "shell/FGAnimLookup.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimGameTaskHandler.h"
#include "anim/GameAnimManager.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimTask.h"
#include "anim/GameAnimWayPoint.h"
#include "forces/ScenRealForce.h"

namespace
{
// Stops at the route handler, which brings its orders up to date as it is
// entered; every other layer is skipped.
class FGTaskHandlerFinder final : public GameAnimObjectVisitor
{
public:
    bool Enter(GameAnimObject& handler) override
    {
        auto* found = dynamic_cast<GameAnimGameTaskHandler*>(&handler);
        // Once a handler is held, further layers are refused, so the first one met is the one
        // kept.
        if (found == nullptr || m_handler != nullptr)
            return false;
        m_handler = found;
        // Entered, it takes up the orders given since it last looked.
        return true;
    }
    bool Visit(GameAnimObject& object) override
    {
        if (auto* found = dynamic_cast<GameAnimGameTaskHandler*>(&object); found != nullptr && m_handler == nullptr)
            m_handler = found;
        return false;
    }
    GameAnimGameTaskHandler* m_handler = nullptr;
};

// A finished route is passed over even when its key matches, so the result can be null while the
// route is still in the list.
GameAnimTask* FGFindRoute(const GameAnimTask::Routes& routes, std::int32_t key)
{
    for (const auto& route : routes)
        if (route != nullptr && !route->IsFinished() && route->GetTaskKey() == key)
            return route.get();
    return nullptr;
}
} // namespace

GameAnimGameTaskHandler* FGAnimLookup::FindTaskHandler()
{
    FGTaskHandlerFinder finder;
    GetGameAnimManager().Visit(finder, false);
    return finder.m_handler;
}

GameAnimTask* FGAnimLookup::FindObjectiveRoute(std::int32_t taskKey)
{
    const GameAnimGameTaskHandler* handler = FindTaskHandler();
    return handler != nullptr ? FGFindRoute(handler->GetObjectiveRoutes(), taskKey) : nullptr;
}

GameAnimTask* FGAnimLookup::FindOrderRoute(std::int32_t taskKey)
{
    const GameAnimGameTaskHandler* handler = FindTaskHandler();
    return handler != nullptr ? FGFindRoute(handler->GetRoutes(), taskKey) : nullptr;
}

GameAnimForceObject* FGAnimLookup::FindRealForce(std::int32_t objectID)
{
    // Zero stands for no unit and is answered without a search.
    if (objectID == 0)
        return nullptr;
    return GameAnimForceObject::FindLive(ScenRealForce::GetStaticClassID(), objectID);
}

GameAnimWayPoint* FGAnimLookup::FirstWayPoint(const GameAnimTask* route)
{
    // front() on an empty list is undefined, so emptiness is tested first.
    if (route == nullptr || route->GetWaypoints().empty())
        return nullptr;
    return route->GetWaypoints().front().get();
}

GameAnimWayPoint* FGAnimLookup::LastWayPoint(const GameAnimTask* route)
{
    if (route == nullptr || route->GetWaypoints().empty())
        return nullptr;
    return route->GetWaypoints().back().get();
}
