/*
 * Sorts selection kinds into units and waypoints and builds the references the selection holds.
 * Each constructor fills only the field that names its thing: an animation object, a side or an
 * object ID. The other fields stay null or zero, and that is what lets one comparison serve for
 * all of them.
 */
#include "tools/ToolSelectedObject.h"

#include "anim/GameAnimForceObject.h"
#include "anim/GameAnimWayPoint.h"
#include "tools/ToolSelections.h"

namespace ToolSelectionKind
{
bool IsForceKind(std::int32_t kind)
{
    // Kinds 4 to 7 and 17; the group kind 3 is not one that a unit is held as.
    return (kind >= kForce && kind <= kForceSecondPass) || kind == kForceAdded;
}

bool IsWayPointKind(std::int32_t kind)
{
    return kind == kTaskWayPoint || kind == kWayPointTag1 || kind == kObjectiveWayPoint || kind == kPlanWayPoint;
}

std::int32_t WayPointKindOfTag(std::int32_t tag)
{
    switch (tag) {
    case 1:
        return kWayPointTag1;
    case 2:
        return kObjectiveWayPoint;
    case 3:
        return kTaskWayPoint;
    // Any tag besides 1, 2 and 3 counts as a plan waypoint, not just 0.
    default:
        return kPlanWayPoint;
    }
}
} // namespace ToolSelectionKind

ToolSelectedObject::~ToolSelectedObject() = default;

bool ToolSelectedObject::IsSameThing(const ToolSelectedObject& other) const noexcept
{
    // Two empty references compare equal, so callers must rule out empty ones first.
    return m_object == other.m_object && m_side == other.m_side && m_objectID == other.m_objectID;
}

bool ToolSelectedObject::IsSelected() const
{
    // Things without an animation object have no selected byte, so the selection's slots are asked
    // instead.
    if (m_object != nullptr)
        return m_object->IsSelected();
    return GetToolSelections().HoldsInSlot(*this);
}

ToolSelectedSide::ToolSelectedSide(ScenSide* side)
{
    m_side = side;
    m_kind = ToolSelectionKind::kSide;
}

ToolSelectedForce::ToolSelectedForce(GameAnimForceObject* force, std::int32_t kind)
    : ToolSelectedObject(force, kind), m_force(force)
{
}

ToolSelectedWayPoint::ToolSelectedWayPoint(GameAnimWayPoint* waypoint, std::int32_t kind)
    : ToolSelectedObject(waypoint, kind), m_waypoint(waypoint)
{
}

ToolSelectedCrossingPoint::ToolSelectedCrossingPoint(std::int32_t objectID)
{
    m_objectID = objectID;
    m_kind = ToolSelectionKind::kCrossingPoint;
}

ToolSelectedSupplyEntryPoint::ToolSelectedSupplyEntryPoint(std::int32_t objectID)
{
    m_objectID = objectID;
    m_kind = ToolSelectionKind::kSupplyEntryPoint;
}
