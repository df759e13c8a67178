/*
 * Places a group's head along the depth of its formation. The entry function first settles the
 * cases with a fixed answer, then counts the roles of the head's direct subordinates and looks up
 * a share of the depth by formation, role of the head and those counts. The share is turned into
 * metres and held back so that the head's own part of the column still fits. The shares are fixed
 * figures, so tuning one affects only its own case.
 */
#include "allocation/GetHeadDepthOffset.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceGroupValues.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPodFloat.h"
#include "tasks/TaskEnumerations.h"

#include <algorithm>

namespace
{
constexpr std::int32_t kHeadDepthRoadColumn = 1;
constexpr std::int32_t kHeadDepthLine = 2;
constexpr std::int32_t kHeadDepthSuccessiveLines = 3;
constexpr std::int32_t kHeadDepthArrowhead = 5;
constexpr std::int32_t kHeadDepthLeftEchelon = 6;
constexpr std::int32_t kHeadDepthRightEchelon = 7;
constexpr std::int32_t kHeadDepthVee = 8;
constexpr std::int32_t kHeadDepthUnspecified = 11;

// Tally of the forces directly below the head; line, support and other add up to all.
struct HeadDepthChildCounts
{
    std::int32_t line = 0;
    std::int32_t support = 0;
    std::int32_t other = 0;
    std::int32_t all = 0;
};

// Gives -1 for a missing force or establishment, which the count below then files under other.
std::int32_t HeadDepthRoleOf(const ScenRealForce* force)
{
    const EstabForce* estab = force != nullptr ? force->GetEstab() : nullptr;
    return estab != nullptr ? estab->GetRole() : -1;
}

HeadDepthChildCounts HeadDepthCountChildren(const ScenForceGroup& group)
{
    HeadDepthChildCounts counts;
    group.ForEachChild([&counts](const ScenForceNode& child) {
        const std::int32_t role = HeadDepthRoleOf(child.GetForce());
        // Headquarters count as line forces, so a subordinate headquarters moves the head just as
        // a line unit does.
        if (role == kEstabRoleLine || role == kEstabRoleHQ)
            ++counts.line;
        else if (role == kEstabRoleLineSupport)
            ++counts.support;
        else
            ++counts.other;
        ++counts.all;
    });
    return counts;
}

// x when forces of another role stand below the head, else y.
CPodFloat HeadDepthPick(bool other, CPodFloat x, CPodFloat y)
{
    return other ? x : y;
}

// The share of the depth ahead of the head, by formation (f the formation
// after the unspecified one is resolved, passed the type as given).
CPodFloat HeadDepthHeadShare(std::int32_t f, std::int32_t passed, bool isHQ, const HeadDepthChildCounts& counts)
{
    const bool other = counts.other > 0;
    const std::int32_t n = counts.line;
    // Comes before the formation is looked at: a head that is no headquarters and has nothing but
    // line support below it stands in the middle whatever the formation.
    if (!isHQ && counts.other == 0 && counts.support > 0 && counts.support == counts.all)
        return CPodFloat(0.5);
    // A line places the head alike whether or not it is a headquarters.
    if (passed == kHeadDepthLine)
        return n >= 1 ? HeadDepthPick(other, CPodFloat(0.7), CPodFloat(0.95))
                      : HeadDepthPick(other, CPodFloat(0.05), CPodFloat(0.5));
    // In the cases below, n picks the row and the presence of other forces picks the column. With
    // none of either, the share is 0.5 in each case.
    switch (f) {
    case kHeadDepthVee:
        // A headquarters in a Vee with two line forces below it stands at 0.93 of the depth, or at
        // 0.7 if other forces need room behind it.
        if (isHQ)
            return n >= 2   ? HeadDepthPick(other, CPodFloat(0.7), CPodFloat(0.93))
                   : n == 1 ? HeadDepthPick(other, CPodFloat(0.57), CPodFloat(0.89))
                            : HeadDepthPick(other, CPodFloat(0.15), CPodFloat(0.5));
        return n >= 1 ? HeadDepthPick(other, CPodFloat(0.55), CPodFloat(0.75))
                      : HeadDepthPick(other, CPodFloat(0.29), CPodFloat(0.5));
    case kHeadDepthArrowhead:
        if (isHQ)
            return n >= 2   ? HeadDepthPick(other, CPodFloat(0.57), CPodFloat(0.57))
                   : n == 1 ? HeadDepthPick(other, CPodFloat(0.57), CPodFloat(0.9))
                            : HeadDepthPick(other, CPodFloat(0.12), CPodFloat(0.5));
        return n >= 1 ? HeadDepthPick(other, CPodFloat(0.25), CPodFloat(0.25))
                      : HeadDepthPick(other, CPodFloat(0.29), CPodFloat(0.5));
    case kHeadDepthLeftEchelon:
    case kHeadDepthRightEchelon:
        // Both echelons share their figures, since left and right do not change the depth.
        if (isHQ) {
            if (n >= 3)
                return HeadDepthPick(other, CPodFloat(0.38), CPodFloat(0.38));
            if (n == 2)
                return HeadDepthPick(other, CPodFloat(0.57), CPodFloat(0.57));
            return n == 1 ? HeadDepthPick(other, CPodFloat(0.64), CPodFloat(0.9))
                          : HeadDepthPick(other, CPodFloat(0.12), CPodFloat(0.5));
        }
        return n >= 2   ? HeadDepthPick(other, CPodFloat(0.17), CPodFloat(0.25))
               : n == 1 ? HeadDepthPick(other, CPodFloat(0.25), CPodFloat(0.25))
                        : HeadDepthPick(other, CPodFloat(0.29), CPodFloat(0.5));
    case kHeadDepthSuccessiveLines:
        if (isHQ) {
            if (n >= 3)
                return HeadDepthPick(other, CPodFloat(0.3), CPodFloat(0.38));
            if (n == 2)
                return HeadDepthPick(other, CPodFloat(0.71), CPodFloat(0.95));
            return n == 1 ? HeadDepthPick(other, CPodFloat(0.57), CPodFloat(0.9))
                          : HeadDepthPick(other, CPodFloat(0.12), CPodFloat(0.5));
        }
        return n >= 2   ? HeadDepthPick(other, CPodFloat(0.4), CPodFloat(0.5))
               : n == 1 ? HeadDepthPick(other, CPodFloat(0.54), CPodFloat(0.75))
                        : HeadDepthPick(other, CPodFloat(0.29), CPodFloat(0.5));
    // A road column ends up here, including an unspecified formation on a Move or Assault task.
    default: return CPodFloat(0.5);
    }
}
} // namespace

std::int32_t GetHeadDepthOffset(ScenForceGroup* group, std::int32_t formationType, std::int32_t depth,
                                std::int32_t taskType)
{
    const bool moveLike = taskType == TaskType::kMove || taskType == TaskType::kAssault;
    std::int32_t f = formationType;
    // Only f is resolved; the type as given is still passed on beside it for the line test.
    if (formationType == kHeadDepthUnspecified)
        f = moveLike ? kHeadDepthRoadColumn : kHeadDepthVee;
    ScenRealForce* head = group != nullptr ? group->GetHead() : nullptr;
    // Also covers a null group, so the group can be used freely after this point.
    if (head == nullptr)
        return depth / 2;
    // Tested before the personnel values, so an off-map head gives 0 even in a group that counts
    // no men.
    if (head->GetStatus() != kScenForceOnMap)
        return 0;
    const ScenForceGroupValues* values = group->GetValues(false);
    // A group that counts no men cannot share its depth out: the head
    // stands in the middle, as the layout does without a group.
    if (values == nullptr || values->personnel <= 0)
        return depth / 2;
    const bool isHQ = HeadDepthRoleOf(head) == kEstabRoleHQ;
    // The divisor is above zero thanks to the check before it.
    const CPodFloat headShare = CPodFloat::FromRatio(head->GetPersonnel(), values->personnel);
    // The head's stretch of the depth in proportion to its men, at least 1 m: 200 of 800 men in a
    // depth of 1000 m take 250 m.
    const std::int32_t ownDepth = std::max(CPodFloat(1), CPodFloat(depth) * headShare).ToInt();
    const CPodFloat share = HeadDepthHeadShare(f, formationType, isHQ, HeadDepthCountChildren(*group));
    // The offset marks the middle of the head's stretch, so half of it must fit behind. With 1000
    // m, a stretch of 250 and a share of 0.93, the limit of 875 wins over about 930.
    return std::min(depth - ownDepth / 2, (CPodFloat(depth) * share).ToInt());
}
