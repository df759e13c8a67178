#pragma once

#include "allocation/PlanningSortOrders.h"
#include "foundation/FPPoint.h"
#include "foundation/FPRect.h"

#include <algorithm>
#include <cstdint>
#include <vector>

class ScenForceGroup;
class ScenMissionPlan;
class ScenRealForce;
class ScenTask;

// Small list and area services of the planners. Lists of references may
// hold raw pointers or any counted pointer; a membership test compares the
// object referred to, not the holder, walks from the start and stops at the
// first hit.

namespace PlanningListDetail
{
template <class T>
T* Referent(T* pointer) noexcept
{
    return pointer;
}
template <class Holder>
auto* Referent(const Holder& holder) noexcept
{
    return holder.Get();
}

template <class List, class T>
bool Holds(const List& list, const T* object)
{
    for (const auto& entry : list)
        if (Referent(entry) == object)
            return true;
    return false;
}

// A null entry sorts after every force or task, so a list with holes still
// sorts to one order.
template <class Vector, class Compare>
void SortReferences(Vector& list, const Compare& compare)
{
    std::stable_sort(list.begin(), list.end(), [&compare](const auto& a, const auto& b) {
        const auto* left = Referent(a);
        const auto* right = Referent(b);
        if (left == nullptr || right == nullptr)
            return left != nullptr && right == nullptr;
        return compare(left, right);
    });
}
} // namespace PlanningListDetail

template <class List>
bool IsTaskInList(const ScenTask* task, const List& tasks)
{
    return PlanningListDetail::Holds(tasks, task);
}
template <class List>
bool IsForceInList(const ScenRealForce* force, const List& forces)
{
    return PlanningListDetail::Holds(forces, force);
}
template <class List>
bool IsMissionPlanInList(const ScenMissionPlan* plan, const List& plans)
{
    return PlanningListDetail::Holds(plans, plan);
}

// Erases the first entry that refers to the group; whether there was one.
template <class Vector>
bool RemoveGroupFromVector(const ScenForceGroup* group, Vector& groups)
{
    for (auto it = groups.begin(); it != groups.end(); ++it)
        if (PlanningListDetail::Referent(*it) == group) {
            groups.erase(it);
            return true;
        }
    return false;
}

// A circle of a list the path search keeps clear of: its centre and radius
// in map metres.
struct PlanningCircle
{
    FPPoint<std::int32_t> centre;
    std::int32_t radius = 0;
};

bool IsPointListed(const FPPoint<std::int32_t>& point, const std::vector<FPPoint<std::int32_t>>& points);
// Some listed point is not farther than the distance from the point.
bool HasListedPointWithin(const FPPoint<std::int32_t>& point, const std::vector<FPPoint<std::int32_t>>& points,
                          std::int32_t distance);
// Some listed point lies strictly closer to b than a does: one exactly as far
// from b as a is not closer.
bool HasListedPointCloserThan(const std::vector<FPPoint<std::int32_t>>& points, const FPPoint<std::int32_t>& a,
                              const FPPoint<std::int32_t>& b);
// The point is not farther than some circle's radius from its centre.
bool IsInsideAnyCircle(const std::vector<PlanningCircle>& circles, const FPPoint<std::int32_t>& point);

// The area from which every point of the list, taken in order, stays
// within reach (a square measure): the map around the first point within
// reach, narrowed by the reach square of each later point up to the first
// one whose square misses what is left (that one and those after it change
// the area no more). squares (appended) gets for every point its square of
// squareRadius clipped to the map. Everything is clipped to the map's
// rectangle from (0, 0) to its size; without a map nothing is clipped. An
// empty point list leaves the area as it was and adds no square.
void GetCommonReachArea(const std::vector<FPPoint<std::int32_t>>& points, std::int32_t squareRadius,
                        std::int32_t reach, FPRect<std::int32_t>& area, std::vector<FPRect<std::int32_t>>& squares);

// The planners' sorts of force and task lists by the orders they share.
// The force orders end on the object ID, so every machine sorts alike; the
// task order does not, so equally far tasks keep their list order.
template <class Vector>
void SortForcesByRole(Vector& forces)
{
    PlanningListDetail::SortReferences(forces, CompareForcesByRole());
}
template <class Vector>
void SortForcesByDistance(Vector& forces, const FPPoint<std::int32_t>& reference)
{
    PlanningListDetail::SortReferences(forces, CompareForcesByDistance(reference));
}
template <class Vector>
void SortForcesBySuperior(Vector& forces, const ScenRealForce* key, bool useSubordinateList)
{
    PlanningListDetail::SortReferences(forces, CompareForcesBySuperior(key, useSubordinateList));
}
template <class Vector>
void SortTasksByDistance(Vector& tasks, const FPPoint<std::int32_t>& reference)
{
    PlanningListDetail::SortReferences(tasks, CompareTasksByDistance(reference));
}
