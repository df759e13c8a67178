/*
 * Keeps an animation object for each unit of a side and files the objects in layers by depth.
 * Three containers share them: m_units owns the objects, while m_unitMap and m_layers hold bare
 * pointers, so AddUnitLocked fills and Forget empties them together. FollowModelList compares the
 * side's list with m_units and calls those two. On a tick, Animate follows the list, brings the
 * plan up to date, animates the units and files them again if the forces changed; Accept walks the
 * layers for a visitor. FollowModelList and the methods ending in Locked expect the caller to hold
 * the state lock.
 */
#include "anim/GameAnimRealForceHandler.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimStateLock.h"
#include "anim/GameAnimObjectVisitor.h"
#include "anim/GameAnimSelections.h"
#include "anim/Win32GameAnimForce.h"

#include "app/GameDocument.h"
#include "app/GamePlan.h"
#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "scenario/ScenSide.h"

#include <algorithm>

GameAnimRealForceHandler::GameAnimRealForceHandler(ScenSide* side, int32_t viewCode, std::mutex* stateLock,
                                                   const GameAnimForceData::Context& context)
    : GameAnimUnitHandler(side, viewCode, stateLock, context)
{
}

GameAnimRealForceHandler::~GameAnimRealForceHandler()
{
    // Nothing may reach a handler half destroyed.
    StopObserving();
    // The map and the layers point into m_units, so they are emptied before the objects are
    // destroyed.
    m_unitMap.clear();
    m_layers.clear();
    m_units.clear();
}

void GameAnimRealForceHandler::ForEachObject(const std::function<void(GameAnimForceObject&)>& action) const
{
    // The action must not add or forget units: either would invalidate this loop's iterator.
    for (const auto& unit : m_units)
        action(*unit);
}

GameAnimForceObject* GameAnimRealForceHandler::FindAnimForce(const ScenRealForce* unit) const
{
    const auto found = m_unitMap.find(unit);
    return found != m_unitMap.end() ? found->second : nullptr;
}

GameAnimForceObject* GameAnimRealForceHandler::FindObject(const ScenBaseForce* unit) const
{
    const auto found = m_unitMap.find(unit);
    return found != m_unitMap.end() ? found->second : nullptr;
}

void GameAnimRealForceHandler::Populate()
{
    {
        GameAnimStateLock lock(m_stateLock);
        FollowModelList();
    }
    SyncAll(true);
}

GameAnimForceObject* GameAnimRealForceHandler::AddUnit(ScenRealForce* unit)
{
    GameAnimStateLock lock(m_stateLock);
    return AddUnitLocked(unit);
}

GameAnimForceObject* GameAnimRealForceHandler::AddUnitLocked(ScenRealForce* unit)
{
    if (unit == nullptr)
        return nullptr;
    // A unit that already has an object gets that one back, so adding it twice makes no duplicate.
    if (GameAnimForceObject* known = FindAnimForce(unit))
        return known;
    std::unique_ptr<GameAnimForceObject> object(CreateGameAnimForce(unit, GetManager(), m_stateLock, m_context));
    GameAnimForceObject* added = object.get();
    // The -1 means there is no old layer to leave. A negative depth files the object nowhere: it
    // is still owned, mapped and animated, but Accept does not reach it.
    MoveToLayer(added, -1, added->GetData().GetTreeDepth());
    m_units.push_back(std::move(object));
    m_unitMap[unit] = added;
    added->GetData().CopyIfReinforcement(*unit, m_context);
    Adopt(*added);
    return added;
}

void GameAnimRealForceHandler::FollowModelList()
{
    std::vector<ScenBaseForce*> list;
    if (!ReadModelList(list))
        return;
    // Objects whose unit left the list go; units new to it gain one.
    std::vector<GameAnimForceObject*> gone;
    for (const auto& unit : m_units)
        if (std::find(list.begin(), list.end(), unit->GetForce()) == list.end())
            gone.push_back(unit.get());
    // Forget erases from m_units, so the objects are gathered first; calling it inside the loop
    // above would break that loop.
    for (GameAnimForceObject* object : gone)
        Forget(object);
    for (ScenBaseForce* unit : list)
        if (FindObject(unit) == nullptr)
            AddUnitLocked(static_cast<ScenRealForce*>(unit));
}

void GameAnimRealForceHandler::Forget(GameAnimForceObject* object)
{
    Release(*object);
    for (const auto& layer : m_layers)
        std::erase(*layer, object);
    for (auto it = m_unitMap.begin(); it != m_unitMap.end();)
        it = it->second == object ? m_unitMap.erase(it) : std::next(it);
    // This comes last because it destroys the object; the caller's pointer is dead afterwards.
    std::erase_if(m_units, [object](const std::unique_ptr<GameAnimForceObject>& unit) { return unit.get() == object; });
}

void GameAnimRealForceHandler::MoveToLayer(GameAnimForceObject* object, int32_t from, int32_t to)
{
    // An object whose depth is unchanged keeps its place, even if its size code is now different.
    if (object == nullptr || from == to || to < 0)
        return;
    // The caller must name the layer the object stands in, or it would end up filed twice.
    if (from >= 0 && static_cast<std::size_t>(from) < m_layers.size())
        std::erase(*m_layers[static_cast<std::size_t>(from)], object);
    while (m_layers.size() <= static_cast<std::size_t>(to))
        m_layers.push_back(std::make_unique<std::vector<GameAnimForceObject*>>());
    std::vector<GameAnimForceObject*>& layer = *m_layers[static_cast<std::size_t>(to)];
    const EstabForce* estab = object->GetData().GetEstab();
    auto place = layer.begin();
    if (estab != nullptr) {
        const int32_t size = estab->GetSize();
        // The object goes before the first smaller size code, so after its equals: a 5 filed into
        // 7, 5, 2 gives 7, 5, 5, 2. Units without an establishment are passed over and stay in
        // front.
        place = std::find_if(layer.begin(), layer.end(), [size](const GameAnimForceObject* other) {
            const EstabForce* otherEstab = other->GetData().GetEstab();
            return otherEstab != nullptr && otherEstab->GetSize() < size;
        });
    }
    layer.insert(place, object);
}

void GameAnimRealForceHandler::RefreshLayers(bool rebuildPlanGroups)
{
    GameAnimStateLock lock(m_stateLock);
    RefreshLayersLocked(rebuildPlanGroups);
}

void GameAnimRealForceHandler::RefreshLayersLocked(bool rebuildPlanGroups)
{
    // The next tick sees the mark and does it all.
    if (m_context.game && m_side != nullptr && m_side->GetOnMapGroupChanged())
        return;
    std::vector<GameAnimForceObject*> shown;
    for (const auto& unit : m_units)
        if (unit->GetData().GetStatus() == GameAnimForceObject::kShown)
            shown.push_back(unit.get());
    for (GameAnimForceObject* object : shown)
        if (auto* real = dynamic_cast<ScenRealForce*>(object->GetForce()))
            object->GetData().RefreshSuperiors(*real, m_context, rebuildPlanGroups);
    // A second pass, because a unit's depth can depend on the links of a superior that comes later
    // in the list.
    for (GameAnimForceObject* object : shown) {
        int32_t from = 0;
        int32_t to = 0;
        object->GetData().GetLayerChange(from, to);
        MoveToLayer(object, from, to);
    }
}

bool GameAnimRealForceHandler::SyncPlanGroups()
{
    GamePlan* plan = m_context.plan;
    if (plan == nullptr || m_side == nullptr)
        return false;
    // Another side only has its tree copied into the plan; its forces own no tasks there, so no
    // order can change.
    if (m_side != m_context.playerSide) {
        m_side->CopyOnMapGroupTo(plan->GetEnemyOnMapForces());
        return false;
    }
    // The tree is copied first, so that the tasks and groups below are handled with the new forces
    // already in the plan.
    m_side->CopyOnMapGroupTo(plan->GetOwnOnMapForces());
    bool removed = false;
    bool changed = false;
    plan->RemoveTasksOfLostForces(removed, changed);
    plan->SyncForceGroups();
    return removed || changed;
}

void GameAnimRealForceHandler::Animate()
{
    bool forcesChanged = false;
    bool ordersChanged = false;
    {
        GameAnimStateLock lock(m_stateLock);
        FollowModelList();
        // The mark is read once into a local, because it is cleared below while the result is
        // still needed after the lock is released.
        forcesChanged = m_side != nullptr && m_side->GetOnMapGroupChanged();
        if (forcesChanged && m_context.game)
            ordersChanged = SyncPlanGroups();
        for (const auto& unit : m_units)
            unit->AnimateLocked();
        if (forcesChanged) {
            // Cleared before the refresh: in a game RefreshLayersLocked returns at once while the
            // mark is set, and the units would stay in their old layers.
            m_side->SetOnMapGroupChanged(false);
            RefreshLayersLocked(ordersChanged);
        }
    }
    // Observers are told after the state lock is released, since their Update runs code of its
    // own, such as copying the selected units.
    if (forcesChanged)
        GameAnimSelections::NotifySelectionChanged();
    if (ordersChanged)
        if (GameDocument* game = GameDocument::GetCurrentGame())
            game->NotifyPlanChanged();
}

void GameAnimRealForceHandler::Reset()
{
    GameAnimStateLock lock(m_stateLock);
    // The player's plan colours its units and gives them their plan group,
    // and changes without them: a changed plan has every unit copied whole.
    if (ReadPlanChanged())
        ForEachObject([](GameAnimForceObject& object) { object.RequestWholeCopy(); });
    // Only the units that changed (or whose record the clock changes now).
    const bool linksChanged = RefreshChangedLocked();
    // A unit re-attached moves its subordinates' depths too: all are filed again.
    if (linksChanged)
        RefreshLayersLocked(false);
}

void GameAnimRealForceHandler::Accept(GameAnimObjectVisitor& visitor, bool reverse)
{
    if (!visitor.Enter(*this))
        return;
    const auto visitLayer = [this, &visitor, reverse](std::vector<GameAnimForceObject*>& layer) {
        if (!reverse) {
            // The index moves on only past a living object. With A, B, C and B finished,
            // forgetting B at 1 brings C down to 1, where it is visited next.
            for (std::size_t i = 0; i < layer.size();) {
                GameAnimForceObject* object = layer[i];
                if (object->IsFinished()) {
                    Forget(object);
                    continue;
                }
                object->Accept(visitor, false);
                ++i;
            }
            return;
        }
        for (std::size_t i = layer.size(); i > 0; --i) {
            // A visit may shorten the layer by more than one; the count then runs down until it is
            // inside the layer again.
            if (i > layer.size())
                continue;
            GameAnimForceObject* object = layer[i - 1];
            if (object->IsFinished()) {
                Forget(object);
                continue;
            }
            object->Accept(visitor, true);
        }
    };
    // The reverse walk turns round both the layers and the order inside them, so the object
    // visited last going forward comes first.
    if (!reverse) {
        for (std::size_t index = m_layers.size(); index > 0; --index)
            visitLayer(*m_layers[index - 1]);
    } else {
        for (std::size_t index = 0; index < m_layers.size(); ++index)
            visitLayer(*m_layers[index]);
    }
}

void GameAnimRealForceHandler::Update(int32_t code, void* data)
{
    if (code == kCommandLevelChangedCode) {
        RefreshLayers(false);
        return;
    }
    FPObserver::Update(code, data);
}
