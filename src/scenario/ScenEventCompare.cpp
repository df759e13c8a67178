/*
 * Decides which of two events runs first by trying one criterion after another until one tells
 * them apart: time, the executing flag, the links of two move events, the ordering value and last
 * the object ID. The reference overload only resolves both sides and hands them to the pointer
 * overload, which asks the move-event rule in the anonymous namespace.
 */
#include "scenario/ScenEventCompare.h"

#include "events/ScenEvent.h"

namespace
{
constexpr std::int32_t kScenCompareMoveEventType = 9;

// The object ID an event is compared by; an unreadable reference counts as -1.
std::int32_t ScenCompareObjectID(const ScenEvent* event)
{
    return event != nullptr ? event->GetObjectID() : CPodPersistent::kNoObjectID;
}

// The move-event rule: -1 a first, 1 b first, 0 undecided (ordering values
// decide), 2 undecided (object IDs decide).
int ScenCompareMoveEvents(const ScenEvent& a, const ScenEvent& b)
{
    const ScenEvent::TaskLinks linksA = a.GetTaskLinks();
    const ScenEvent::TaskLinks linksB = b.GetTaskLinks();
    const bool aheadA = linksA.unitAheadID != CPodPersistent::kNoObjectID;
    const bool aheadB = linksB.unitAheadID != CPodPersistent::kNoObjectID;
    if (!aheadA && aheadB)
        return -1;
    if (aheadA && !aheadB)
        return 1;
    if (!aheadA)
        return 0;
    const bool taskA = linksA.taskID != CPodPersistent::kNoObjectID;
    const bool taskB = linksB.taskID != CPodPersistent::kNoObjectID;
    if (taskA && !taskB)
        return -1;
    if (!taskA && taskB)
        return 1;
    if (!taskA)
        return 0;
    // One leads when its own task force is the unit the other has ahead: with a's taskForceID 12
    // and b's unitAheadID 12, a goes first. Only these two events are looked at, so a leading b, b
    // leading c and c leading a makes a cycle.
    const bool aLeadsB = linksA.taskForceID != CPodPersistent::kNoObjectID && linksA.taskForceID == linksB.unitAheadID;
    const bool bLeadsA = linksB.taskForceID != CPodPersistent::kNoObjectID && linksB.taskForceID == linksA.unitAheadID;
    if (aLeadsB && !bLeadsA)
        return -1;
    if (!aLeadsB && bLeadsA)
        return 1;
    // Each leading the other gives 2, which makes the caller skip the ordering values; neither
    // leading gives 0.
    return aLeadsB ? 2 : 0;
}
} // namespace

bool ScenEventCompare::operator()(const CPodIDPtr<ScenEvent>& first, const CPodIDPtr<ScenEvent>& second) const
{
    return (*this)(first.Get(), second.Get());
}

bool ScenEventCompare::operator()(ScenEvent* first, ScenEvent* second) const
{
    if (first == second)
        return false;
    // Two nulls have already left as equal, so exactly one side is null here.
    if (first == nullptr || second == nullptr)
        return ScenCompareObjectID(first) < ScenCompareObjectID(second);
    if (first->GetTime() != second->GetTime())
        return first->GetTime() < second->GetTime();
    // Only 1 against 0 settles it; any other pair of values falls through to the next criterion.
    const std::int32_t executingFirst = first->IsExecuting();
    const std::int32_t executingSecond = second->IsExecuting();
    if (executingFirst == 1 && executingSecond == 0)
        return true;
    if (executingFirst == 0 && executingSecond == 1)
        return false;
    int decision = 0;
    if (first->GetEventType() == kScenCompareMoveEventType && second->GetEventType() == kScenCompareMoveEventType)
        decision = ScenCompareMoveEvents(*first, *second);
    if (decision == -1 || decision == 1)
        return decision == -1;
    if (decision == 0) {
        const CPodFloat orderFirst = first->GetOrderingValue();
        const CPodFloat orderSecond = second->GetOrderingValue();
        if (orderFirst != orderSecond)
            return orderFirst < orderSecond;
    }
    return first->GetObjectID() < second->GetObjectID();
}
