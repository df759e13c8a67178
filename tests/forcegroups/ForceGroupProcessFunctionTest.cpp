// The force-tree walk: its order, the depth and parent it hands over, where
// it stops, the top-only walk and the second function.

#include "ForceGroupTestWorld.h"

#include "forcegroups/ForceGroupProcessFunction.h"
#include "forcegroups/ScenForceGroup.h"
#include "forcegroups/ScenForceNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Records each call as "name@depth<parent" and stops at a chosen force.
class RecordingFunction final : public ForceGroupProcessFunction
{
public:
    // The call list is held by reference, so two recorders can share one list and show how their
    // calls interleave; the tag tells them apart. The list must outlive the recorder.
    RecordingFunction(std::vector<std::string>& calls, std::string tag, const ScenRealForce* stopAt = nullptr)
        : m_calls(calls), m_tag(std::move(tag)), m_stopAt(stopAt)
    {
    }
    bool operator()(const ScenForceNode* parent, ScenRealForce& force, std::int32_t depth) override
    {
        // The node a walk starts from is handed no parent, which is recorded as "-".
        const ScenRealForce* parentForce = parent != nullptr ? parent->GetForce() : nullptr;
        m_calls.push_back(m_tag + force.GetName() + "@" + std::to_string(depth) + "<" +
                          (parentForce != nullptr ? parentForce->GetName() : std::string("-")));
        // Returning true stops the walk. The call is recorded first, so the stopping force is the
        // last entry of its recorder. With a null stopAt no address matches and the walk runs to
        // its end.
        return &force == m_stopAt;
    }

private:
    std::vector<std::string>& m_calls;
    std::string m_tag;
    const ScenRealForce* m_stopAt;
};

class ForceGroupProcessFunctionTest : public ::testing::Test
{
protected:
    // The members are already built when this body runs, and world is declared before group, so
    // the forces exist before the group takes them in and are destroyed after it.
    ForceGroupProcessFunctionTest() { group.SetRootForceAndSubordinates(world.division); }

    ForceGroupTestWorld world;
    // Division(2nd Brigade(Battery) 1st Brigade(Infantry Tanks)).
    ScenForceGroup group;
    std::vector<std::string> calls;
};

TEST_F(ForceGroupProcessFunctionTest, AGroupWithoutAHeadCallsNothing)
{
    ScenForceGroup empty;
    RecordingFunction record(calls, "");
    // False means that nothing stopped the walk, which also holds when there was nothing to visit.
    EXPECT_FALSE(ProcessForceGroup(empty, record));
    EXPECT_TRUE(calls.empty());
}

TEST_F(ForceGroupProcessFunctionTest, WalksPreOrderWithDepthsAndParentsUntilStopped)
{
    struct Case
    {
        const char* name;
        const ScenRealForce* stopAt;
        bool stopped;
        std::vector<std::string> expected;
    };
    // The return value tells the cases apart: false when the walk ran out of nodes, true when the
    // function stopped it, even at the first node.
    const Case cases[] = {
        {"whole walk", nullptr, false,
         {"Division@0<-", "2nd Brigade@1<Division", "Battery@2<2nd Brigade", "1st Brigade@1<Division",
          "Infantry@2<1st Brigade", "Tanks@2<1st Brigade"}},
        {"stopped at the head", world.division, true, {"Division@0<-"}},
        // A subtree is finished before the next sibling: stopping in it
        // leaves the sibling and everything after it unvisited.
        {"stopped deep in the first subtree", world.battery, true,
         {"Division@0<-", "2nd Brigade@1<Division", "Battery@2<2nd Brigade"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        RecordingFunction record(calls, "", c.stopAt);
        EXPECT_EQ(ProcessForceGroup(group, record), c.stopped);
        EXPECT_EQ(calls, c.expected);
    }
}

TEST_F(ForceGroupProcessFunctionTest, TheTopOnlyWalkGoesNoDeeperThanTheHeadsChildren)
{
    RecordingFunction record(calls, "");
    EXPECT_FALSE(ProcessForceGroup(group, record, true));
    // Battery, Infantry and Tanks lie at depth 2 and are left out; depths 0 and 1 are reported as
    // in the full walk.
    EXPECT_EQ(calls, (std::vector<std::string>{"Division@0<-", "2nd Brigade@1<Division", "1st Brigade@1<Division"}));
}

TEST_F(ForceGroupProcessFunctionTest, TheSecondFunctionFollowsTheFirstOnEachNodeUnlessTheFirstStopped)
{
    // The first function stops at the 2nd Brigade, so the second is called for the Division only.
    RecordingFunction first(calls, "first ", world.brigade2);
    RecordingFunction second(calls, "second ");
    EXPECT_TRUE(ProcessForceGroup(group, first, false, &second));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Division@0<-", "second Division@0<-",
                                               "first 2nd Brigade@1<Division"}));

    calls.clear();
    RecordingFunction plain(calls, "first ");
    // Here the second function stops at the head. Both have been called there by then, and its
    // true ends the walk just as the first one's would.
    RecordingFunction stopper(calls, "second ", world.division);
    EXPECT_TRUE(ProcessForceGroup(group, plain, false, &stopper));
    EXPECT_EQ(calls, (std::vector<std::string>{"first Division@0<-", "second Division@0<-"}));
}

TEST_F(ForceGroupProcessFunctionTest, AWalkFromANodeSeesNoParentThereAndCountsDepthFromTheGivenOne)
{
    const ScenForceNode* brigade = group.FindNode(world.brigade1);
    ASSERT_NE(brigade, nullptr);
    RecordingFunction record(calls, "");
    // The starting depth is 3, so the brigade is recorded at 3 and its children at 4. The Division
    // above it isn't reported, although the full walk names it as the brigade's parent.
    EXPECT_FALSE(ProcessForceNode(*brigade, record, 3));
    EXPECT_EQ(calls, (std::vector<std::string>{"1st Brigade@3<-", "Infantry@4<1st Brigade", "Tanks@4<1st Brigade"}));
}
} // namespace
