#pragma once

#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"
#include "foundation/FPSize.h"
#include "foundation/FPSubject.h"
#include "tools/ToolSelectedObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class GameAnimObject;
class MapSearchCostGrid;
class ToolPathDisplay;
class ToolView;

// The one selection of the running program: the side, the units, the
// waypoints, the crossing point and the supply entry point the player has
// picked on the map or in a pane. The map tools and the panes change it; the
// views, the animation layer and the panes observe it.
//
// All units held have one kind, all waypoints held have one kind, and every
// animation object held has its selected byte set (and none other has). An
// animation object destroyed while selected leaves the selection at once
// (its destructor tells it), so the selection never reaches a unit whose
// object the simulation has removed. Every change marks the selection; the
// marks of one pass of the event loop become one 1001 notification.
// Interface thread only.
class ToolSelections final : public FPSubject
{
public:
    static constexpr std::int32_t kChangedCode = 1001;
    static constexpr std::int32_t kDragOffsetCode = 1002;
    static constexpr std::int32_t kMoveAppliedCode = 1003;

    using Entry = std::shared_ptr<ToolSelectedObject>;
    using Entries = std::vector<Entry>;

    ToolSelections();
    ~ToolSelections() override;
    ToolSelections(const ToolSelections&) = delete;
    ToolSelections& operator=(const ToolSelections&) = delete;

    bool HasSelection(std::int32_t kind) const;
    // Whether the selected units may take a task of the type: there are
    // some, and each is fit for it (a bombardment asks for guns that reach,
    // a bridge for bridges, the fighting orders for line units and
    // headquarters).
    bool CanCreateTask(std::int32_t taskType) const;
    // Returns whether anything was removed.
    bool ClearSelection(std::int32_t kind);
    void Select(const ToolSelectedObject& object);
    bool Deselect(const ToolSelectedObject& object);
    // Drops the unit or waypoint entry of the object (its destructor's call).
    bool RemoveSelectable(GameAnimObject* object);

    const Entries& GetSelectedForces() const noexcept { return m_forces; }
    const Entries& GetSelectedWayPoints() const noexcept { return m_waypoints; }
    ScenSide* GetSelectedSide() const noexcept { return m_side.GetSide(); }
    std::int32_t GetSelectedCrossingPoint() const noexcept { return m_crossing.GetObjectID(); }
    std::int32_t GetSelectedSupplyEntryPoint() const noexcept { return m_supplyEntryPoint.GetObjectID(); }
    // Whether the side, crossing or supply entry point slot holds the thing.
    bool HoldsInSlot(const ToolSelectedObject& object) const;

    FPSize<std::int32_t> GetDragOffset() const noexcept { return m_dragOffset; }
    void SetDragOffset(FPSize<std::int32_t> offset) noexcept { m_dragOffset = offset; }
    bool IsMoving() const noexcept { return m_movingWayPoints || m_movingForces || m_movingSupplyEntryPoint; }
    void SetMovingWayPoints(bool on) noexcept { m_movingWayPoints = on; }
    void SetMovingForces(bool on) noexcept { m_movingForces = on; }
    void SetMovingSupplyEntryPoint(bool on) noexcept { m_movingSupplyEntryPoint = on; }
    bool IsMovingWayPoints() const noexcept { return m_movingWayPoints; }
    bool IsMovingForces() const noexcept { return m_movingForces; }
    bool IsMovingSupplyEntryPoint() const noexcept { return m_movingSupplyEntryPoint; }
    bool IsPickedOnMap() const noexcept { return m_pickedOnMap; }
    void SetPickedOnMap() noexcept { m_pickedOnMap = true; }
    bool IsChanged() const noexcept { return m_changed; }

    // Area queries over a view: each clears out, fills it and answers
    // whether it found something. Distances n << zoom are n screen pixels.
    bool FindForcesAt(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom, Entries& out) const;
    bool FindForcesIn(ToolView& view, const FPRect<std::int32_t>& rect, std::int32_t zoom, Entries& out) const;
    bool FindSecondPassForcesAt(ToolView& view, FPPoint<std::int32_t> point, std::int32_t zoom, Entries& out) const;
    bool FindSelectedForcesIn(ToolView& view, const FPRect<std::int32_t>& rect, std::int32_t zoom, Entries& out) const;
    bool FindSelectedWayPointsIn(const FPRect<std::int32_t>& rect, std::int32_t zoom, Entries& out) const;
    bool FindSelectedAt(ToolView& view, std::int32_t kind, FPPoint<std::int32_t> point, std::int32_t zoom,
                        Entries& out) const;
    // The rectangle FindForcesAt searches around a point.
    static FPRect<std::int32_t> GrowForForces(const ToolView& view, const FPRect<std::int32_t>& rect,
                                              std::int32_t zoom);

    // The route the path tool shows and the cells its search visited; it
    // belongs to the selection, so any change of the selection removes it.
    void SetPathDisplay(const std::vector<FPPoint<std::int32_t>>& route, const MapSearchCostGrid& visited);
    void DeletePathDisplay();
    ToolPathDisplay* GetPathDisplay() const noexcept { return m_pathDisplay.get(); }

    // Tells the observers the code with the selection as data.
    void Notify(std::int32_t code);
    // While marked: clears the mark and notifies 1001.
    void NotifyIfChanged();
    // What asks for NotifyIfChanged once the current event has been handled
    // (the window's idle step); without one the caller does it.
    static void SetChangeScheduler(std::function<void()> scheduler);

private:
    void MarkChanged();
    void ClearForces();
    void ClearWayPoints();
    void ReleaseSlot(ToolSelectedObject& slot);

    ToolSelectedSide m_side;
    Entries m_forces;
    Entries m_waypoints;
    ToolSelectedCrossingPoint m_crossing;
    ToolSelectedSupplyEntryPoint m_supplyEntryPoint;
    FPSize<std::int32_t> m_dragOffset{0, 0};
    bool m_movingWayPoints = false;
    bool m_movingForces = false;
    bool m_movingSupplyEntryPoint = false;
    bool m_changed = false;
    bool m_pickedOnMap = false;
    std::unique_ptr<ToolPathDisplay> m_pathDisplay;
};

// The instance, made on first use.
ToolSelections& GetToolSelections();
// Deletes it (at the document's close).
void ReleaseToolSelections();
