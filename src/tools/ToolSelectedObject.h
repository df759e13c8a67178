#pragma once

#include <cstdint>

class GameAnimForceObject;
class GameAnimObject;
class GameAnimWayPoint;
class ScenSide;

// Selection kinds: plain ints, the same numbers for every caller.
namespace ToolSelectionKind
{
inline constexpr std::int32_t kAny = 0;
inline constexpr std::int32_t kAll = 1;
inline constexpr std::int32_t kSide = 2;
inline constexpr std::int32_t kForces = 3;
inline constexpr std::int32_t kForce = 4;
inline constexpr std::int32_t kForceOther = 5;
inline constexpr std::int32_t kReinforcement = 6;
inline constexpr std::int32_t kForceSecondPass = 7;
inline constexpr std::int32_t kWayPoints = 8;
inline constexpr std::int32_t kTaskWayPoints = 9;
inline constexpr std::int32_t kTaskWayPoint = 10;
inline constexpr std::int32_t kWayPointTag1 = 11;
inline constexpr std::int32_t kObjectiveWayPoint = 12;
inline constexpr std::int32_t kPlanWayPoint = 14;
inline constexpr std::int32_t kCrossingPoint = 15;
inline constexpr std::int32_t kSupplyEntryPoint = 16;
inline constexpr std::int32_t kForceAdded = 17;
inline constexpr std::int32_t kLast = 17;

bool IsForceKind(std::int32_t kind);
// 10, 11, 12 and 14: the kinds a waypoint is held as.
bool IsWayPointKind(std::int32_t kind);
// The kind of a waypoint whose route has the tag: 0 plan, 1, 2 objective, 3 unit task.
std::int32_t WayPointKindOfTag(std::int32_t tag);
} // namespace ToolSelectionKind

// One selected thing and the kind it was selected as. Units and waypoints are
// animation objects, whose selected byte the drawing reads; a side is the
// model's side; a crossing point and a supply entry point are held by their
// object ID only, so that a selection never outlives what it names. An empty
// slot has no object. Copying copies the reference and the kind.
class ToolSelectedObject
{
public:
    ToolSelectedObject() = default;
    ToolSelectedObject(GameAnimObject* object, std::int32_t kind) : m_object(object), m_kind(kind) {}
    virtual ~ToolSelectedObject();
    ToolSelectedObject(const ToolSelectedObject&) = default;
    ToolSelectedObject& operator=(const ToolSelectedObject&) = default;

    std::int32_t GetKind() const noexcept { return m_kind; }
    GameAnimObject* GetObject() const noexcept { return m_object; }
    ScenSide* GetSide() const noexcept { return m_side; }
    std::int32_t GetObjectID() const noexcept { return m_objectID; }
    bool IsEmpty() const noexcept { return m_object == nullptr && m_side == nullptr && m_objectID == 0; }
    // The same thing, whatever kind it was selected as.
    bool IsSameThing(const ToolSelectedObject& other) const noexcept;
    // Whether the selection holds it now: the object's selected byte, or the
    // slot of its kind holding it.
    bool IsSelected() const;

protected:
    GameAnimObject* m_object = nullptr;
    std::int32_t m_kind = 0;
    ScenSide* m_side = nullptr;
    std::int32_t m_objectID = 0;
};

class ToolSelectedSide final : public ToolSelectedObject
{
public:
    explicit ToolSelectedSide(ScenSide* side = nullptr);
};

class ToolSelectedForce final : public ToolSelectedObject
{
public:
    ToolSelectedForce(GameAnimForceObject* force = nullptr, std::int32_t kind = ToolSelectionKind::kForce);
    GameAnimForceObject* GetAnimForce() const noexcept { return m_force; }

private:
    GameAnimForceObject* m_force = nullptr;
};

class ToolSelectedWayPoint final : public ToolSelectedObject
{
public:
    ToolSelectedWayPoint(GameAnimWayPoint* waypoint = nullptr, std::int32_t kind = ToolSelectionKind::kPlanWayPoint);
    GameAnimWayPoint* GetWayPoint() const noexcept { return m_waypoint; }

private:
    GameAnimWayPoint* m_waypoint = nullptr;
};

class ToolSelectedCrossingPoint final : public ToolSelectedObject
{
public:
    explicit ToolSelectedCrossingPoint(std::int32_t objectID = 0);
};

class ToolSelectedSupplyEntryPoint final : public ToolSelectedObject
{
public:
    explicit ToolSelectedSupplyEntryPoint(std::int32_t objectID = 0);
};
