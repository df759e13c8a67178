// Splitting a force by who can reach a destination and how its units
// cluster, the absorption of clusters that cannot fight, and the orders the
// split sorts its clusters by.

#include "allocation/ForceGroupOrders.h"
#include "allocation/SplitForceByReachabilityAndReasonableRangeFunction.h"

#include "scenario/ScenSideTestWorld.h"

#include "estab/EstabForce.h"
#include "forcegroups/ScenForceGroup.h"
#include "forces/ScenForceTypes.h"
#include "forces/ScenRealForce.h"
#include "pod/CPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using GroupList = SplitForceByReachabilityAndReasonableRangeFunction::GroupList;
using ForceList = SplitForceByReachabilityAndReasonableRangeFunction::ForceList;

constexpr std::int32_t kSplitRiverCode = 10;
constexpr std::int32_t kSplitCrossingPointCode = 50;
// With cells of 100 m the river covers x from 1000 to 1100, in the middle of the map, so units in
// low columns are cut off from destinations in high ones.
constexpr std::int32_t kSplitRiverColumn = 10;
constexpr std::int32_t kSplitCrossingRow = 5;

// 20 x 12 cells of open ground, 2000 x 1200 m.
class SplitForceByReachabilityTest : public ScenSideTestWorld
{
protected:
    // A river down column 10 whose only way over is an impassable crossing
    // point in row 5: the normal network stops at the river, the second one
    // creeps through the crossing point.
    void AddRiver()
    {
        terrain.SetEffect(kSplitRiverCode, 0, 0);
        terrain.SetEffect(kSplitCrossingPointCode, 0, 0);
        for (std::int32_t row = 0; row < kRows; ++row)
            terrain.Put(kSplitRiverColumn, row, kSplitRiverCode);
        // The crossing point must be put in after the loop, which would otherwise overwrite it
        // with river. The map is handed to the scenario last, with both already in it.
        terrain.Put(kSplitRiverColumn, kSplitCrossingRow, kSplitCrossingPointCode);
        fixture.scenario->SetMap(terrain.map);
    }

    EstabForce* Estab(std::int32_t role, std::int32_t size)
    {
        // A fresh establishment is made for each unit, so changing the role or size of one cannot
        // alter another.
        EstabForce* estab = NewEstab(kEstabArmInfantry);
        estab->SetRole(role);
        estab->SetSize(size);
        estab->SetFullStrength(100);
        return estab;
    }

    ScenRealForce* Unit(const std::string& name, std::int32_t role, std::int32_t size, const Point& at,
                        ScenRealForce* superior)
    {
        ScenRealForce* unit = AddUnit(own, at);
        unit->SetName(name);
        unit->SetEstab(Estab(role, size));
        // The link is made from both ends: the superior lists the unit, and the unit names the
        // superior in both of its superior fields. A null superior leaves the unit outside any
        // chain of command.
        if (superior != nullptr) {
            superior->AddSubordinate(unit);
            unit->SetSuperior(superior);
            unit->SetSecondSuperior(superior);
        }
        return unit;
    }

    ScenRealForce* Head(const Point& at = Centre(1, 1))
    {
        return Unit("HQ", kEstabRoleHQ, kEstabSizeBattalion, at, nullptr);
    }

    static std::vector<std::string> Heads(const GroupList& list)
    {
        std::vector<std::string> names;
        // The names keep the order of the list, and a group without a head appears as "-", so a
        // comparison also catches an emptied group.
        for (const CPodPtr<ScenForceGroup>& group : list)
            names.push_back(group->GetHead() != nullptr ? group->GetHead()->GetName() : "-");
        return names;
    }

    void Split(ScenForceGroup& group, const Point& destination, std::int32_t range, const ForceList& excludedA = {},
               const ForceList& excludedB = {})
    {
        // The lists are members reused by repeated splits within a test, so they are emptied to
        // leave the result of the latest call alone.
        reachable.clear();
        variant2.clear();
        unreachable.clear();
        SplitForceByReachabilityAndReasonableRange(group, destination, range, excludedA, excludedB, reachable,
                                                   variant2, unreachable, nullptr);
    }

    // The clusters that can reach the destination, those that reach it only over the second
    // network, and those that cannot reach it. A cluster goes from the third list to the second
    // when the first excluded list is not empty.
    GroupList reachable;
    GroupList variant2;
    GroupList unreachable;
};

TEST_F(SplitForceByReachabilityTest, UnitsClusterWithinTheReasonableRangeOfAClustersHead)
{
    // The battalion is the superior of both companies but is not put in the group, so it can
    // neither head a cluster nor bridge the gap between them.
    ScenRealForce* battalion = Head(Centre(9, 9));
    ScenRealForce* near = Unit("Near", kEstabRoleLine, kEstabSizeCompany, Point(100, 600), battalion);
    ScenRealForce* far = Unit("Far", kEstabRoleLine, kEstabSizeCompany, Point(1900, 600), battalion);
    ScenForceGroup group;
    group.SetRootForce(near);
    group.AddChild(far);
    struct Case
    {
        std::int32_t range;
        std::size_t clusters;
    };
    // The two stand 1800 m apart.
    const Case cases[] = {{1500, 2}, {1799, 2}, {1800, 1}, {2000, 1}};
    // The range includes its limit: at 1799 m the companies form two clusters and at 1800 m one.
    // In the latter case the first and the last cluster are the same, so the checks below hold for
    // both outcomes.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range);
        Split(group, Centre(9, 9), c.range);
        ASSERT_EQ(reachable.size(), c.clusters);
        EXPECT_TRUE(reachable[0]->ContainsForce(near));
        EXPECT_EQ(reachable.back()->ContainsForce(far), true);
        EXPECT_TRUE(variant2.empty());
        EXPECT_TRUE(unreachable.empty());
    }
}

TEST_F(SplitForceByReachabilityTest, AUnitOfEitherExcludedListIsInNoCluster)
{
    ScenRealForce* hq = Head();
    ScenRealForce* a = Unit("A", kEstabRoleLine, kEstabSizeCompany, Centre(2, 1), hq);
    ScenRealForce* b = Unit("B", kEstabRoleLine, kEstabSizeCompany, Centre(3, 1), hq);
    Unit("C", kEstabRoleLine, kEstabSizeCompany, Centre(4, 1), hq);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(hq);
    Split(group, Centre(5, 5), 2000, {a}, {b});
    ASSERT_EQ(reachable.size(), 1U);
    EXPECT_FALSE(reachable[0]->ContainsForce(a));
    EXPECT_FALSE(reachable[0]->ContainsForce(b));
    // The headquarters and C remain of the four units.
    EXPECT_EQ(reachable[0]->GetIndexedCount(), 2);
    EXPECT_TRUE(group.ContainsForce(a)) << "the group walked is left as it was";
}

TEST_F(SplitForceByReachabilityTest, ReachOnlyOverTheSecondNetworkIsListedOnlyWithAFirstExcludedList)
{
    AddRiver();
    // The headquarters and the destination are both east of the river and the company is west of
    // it. The range of 3000 m exceeds the map's diagonal of about 2330 m, so distance cannot be
    // what separates them.
    ScenRealForce* hq = Head(Centre(15, 2));
    ScenRealForce* here = Unit("Here", kEstabRoleLine, kEstabSizeCompany, Centre(3, 2), hq);
    // This unit is not in the group, so excluding it removes nobody; it just makes the first
    // excluded list non-empty, which is the condition under test.
    ScenRealForce* elsewhere = Unit("Elsewhere", kEstabRoleLine, kEstabSizeCompany, Centre(16, 8), nullptr);
    ScenForceGroup group;
    group.SetRootForce(hq);
    group.AddForce(here);
    const Point destination = Centre(17, 2);

    Split(group, destination, 3000);
    EXPECT_EQ(Heads(reachable), std::vector<std::string>{"HQ"});
    EXPECT_TRUE(variant2.empty());
    EXPECT_EQ(Heads(unreachable), std::vector<std::string>{"Here"});

    Split(group, destination, 3000, {elsewhere});
    EXPECT_EQ(Heads(variant2), std::vector<std::string>{"Here"});
    EXPECT_TRUE(unreachable.empty());
}

TEST_F(SplitForceByReachabilityTest, AUnitSeniorToTheHeadGoesUnderTheHeadOthersAreMerged)
{
    // The walk's head is a company; a battalion headquarters (senior to it)
    // and a section of the company follow it into its cluster.
    ScenRealForce* brigade = Unit("Brigade", kEstabRoleHQ, kEstabSizeBrigade, Centre(9, 9), nullptr);
    // The company and the battalion headquarters are both directly under the brigade, so neither
    // commands the other and seniority comes from their size alone.
    ScenRealForce* head = Unit("Head", kEstabRoleLine, kEstabSizeCompany, Centre(1, 1), brigade);
    ScenRealForce* senior = Unit("Senior", kEstabRoleHQ, kEstabSizeBattalion, Centre(2, 1), brigade);
    ScenRealForce* junior = Unit("Junior", kEstabRoleLine, kEstabSizeSection, Centre(3, 1), head);
    // Both branches depend on these two relations, so they are checked before the split.
    ASSERT_TRUE(senior->IsSeniorTo(head));
    ASSERT_FALSE(junior->IsSeniorTo(head));
    ScenForceGroup group;
    group.SetRootForce(head);
    group.AddChild(senior);
    group.AddChild(junior);
    // All three units stand within 200 m of each other, so a range of 2000 m is sure to put them
    // in one cluster.
    Split(group, Centre(5, 5), 2000);
    ASSERT_EQ(reachable.size(), 1U);
    const ScenForceGroup& cluster = *reachable[0];
    EXPECT_EQ(cluster.GetHead(), head) << "the head of the cluster stays";
    const ScenForceNode* seniorNode = cluster.FindNode(senior);
    ASSERT_NE(seniorNode, nullptr);
    EXPECT_EQ(seniorNode->GetParent(), cluster.FindNode(head)) << "put under the head's node";
    EXPECT_NE(cluster.FindNode(junior), nullptr);
}

TEST_F(SplitForceByReachabilityTest, ARoutingClusterIsAbsorbedByTheNearestConnectedViableCluster)
{
    // Broken is about 510 m from Far and over 1300 m from Near and the headquarters. At 400 m it
    // therefore forms a cluster of its own, and Far's is plainly the nearest one able to take it.
    ScenRealForce* hq = Head(Centre(1, 1));
    Unit("Near", kEstabRoleLine, kEstabSizeCompany, Centre(2, 1), hq);
    ScenRealForce* far = Unit("Far", kEstabRoleLine, kEstabSizeCompany, Centre(18, 10), hq);
    ScenRealForce* broken = Unit("Broken", kEstabRoleLine, kEstabSizeCompany, Centre(13, 9), hq);
    // The rout is what makes the cluster non-viable; without it three clusters would remain.
    broken->SetRoutStatus(kScenRoutRouting);
    ScenForceGroup group;
    group.SetRootForceAndSubordinates(hq);
    // Within 400 m only neighbours cluster: HQ with Near, Far, Broken.
    Split(group, Centre(9, 5), 400);
    ASSERT_EQ(reachable.size(), 2U) << "the broken cluster left the list";
    // The order of the two clusters is not part of this test, so Far's is looked up by its head.
    const ScenForceGroup* farCluster = reachable[0]->GetHead() == far ? reachable[0].Get() : reachable[1].Get();
    ASSERT_EQ(farCluster->GetHead(), far);
    EXPECT_NE(farCluster->FindNode(broken), nullptr) << "absorbed by the nearer viable cluster";
}

TEST_F(SplitForceByReachabilityTest, WithoutAViableClusterAFallbackClusterWithLineUnitsTakesIt)
{
    // Builds a group of a single company without a superior, so viability and line units depend on
    // that one force.
    const auto cluster = [this](const std::string& name, std::int32_t role, const Point& at) {
        CPodPtr<ScenForceGroup> group(new ScenForceGroup());
        group->SetRootForce(Unit(name, role, kEstabSizeCompany, at, nullptr));
        return group;
    };
    const CPodPtr<ScenForceGroup> broken = cluster("Broken", kEstabRoleLine, Centre(5, 5));
    broken->GetHead()->SetRoutStatus(kScenRoutRouting);
    const CPodPtr<ScenForceGroup> staff = cluster("Staff", kEstabRoleHQ, Centre(6, 5));
    const CPodPtr<ScenForceGroup> line = cluster("Line", kEstabRoleLine, Centre(12, 5));
    // The list shares the group with the local pointer, which keeps it alive for the checks after
    // the list has dropped it.
    GroupList clusters = {broken};
    const GroupList fallback = {staff, line};

    // Without a fallback list the only candidates are the clusters themselves, and here there is
    // no other.
    AbsorbNonViableGroups(clusters, nullptr);
    EXPECT_EQ(clusters.size(), 1U) << "with nowhere to go it stays";
    EXPECT_TRUE(broken->HasHead());

    AbsorbNonViableGroups(clusters, &fallback);
    EXPECT_TRUE(clusters.empty());
    EXPECT_FALSE(broken->HasHead()) << "cleared once absorbed";
    // The count of 2 is Line and the absorbed Broken. The fallback list is const, but the groups
    // it points to can still gain units.
    EXPECT_EQ(line->GetIndexedCount(), 2) << "the nearer fallback has no line units";
    EXPECT_EQ(staff->GetIndexedCount(), 1);
}

TEST_F(SplitForceByReachabilityTest, GroupOrdersEndInIdentifiersSoEveryMachineSortsAlike)
{
    ScenRealForce* company = Unit("Company", kEstabRoleLine, kEstabSizeCompany, Centre(1, 1), nullptr);
    ScenRealForce* battalion = Unit("Battalion", kEstabRoleHQ, kEstabSizeBattalion, Centre(2, 1), nullptr);
    ScenRealForce* other = Unit("Other", kEstabRoleLine, kEstabSizeCompany, Centre(3, 1), nullptr);
    ScenRealForce* stranger = Unit("Stranger", kEstabRoleLine, kEstabSizeCompany, Centre(4, 1), nullptr);
    const auto headed = [](ScenRealForce* head) {
        CPtr<ScenForceGroup> group(new ScenForceGroup());
        group->SetRootForce(head);
        return group;
    };
    const CPtr<ScenForceGroup> byCompany = headed(company);
    const CPtr<ScenForceGroup> byBattalion = headed(battalion);
    const CPtr<ScenForceGroup> byOther = headed(other);

    // The stranger heads none of the groups, so the rule that puts its group first never applies
    // and size decides.
    const GroupHeadFirstSizeOrder order(stranger);
    EXPECT_TRUE(order(byCompany.Get(), byBattalion.Get())) << "the smaller formation first";
    EXPECT_FALSE(order(byBattalion.Get(), byCompany.Get()));
    // Same size and no object ID (kept out of the database): the head's ID.
    EXPECT_TRUE(order(byCompany.Get(), byOther.Get()));
    // Both directions are checked because a sort needs a strict order: two different groups must
    // never each come before the other.
    EXPECT_FALSE(order(byOther.Get(), byCompany.Get()));
    const GroupHeadFirstSizeOrder headFirst(battalion);
    // The battalion is the larger formation and would come second by size, so being named as the
    // head outranks size.
    EXPECT_TRUE(headFirst(byBattalion.Get(), byCompany.Get()));

    // Equally far from the point: the head's ID decides, both ways round.
    const GroupDistanceOrder distance(Centre(2, 1), nullptr);
    // The company and Other are each one cell, 100 m, from the point, on opposite sides of it.
    EXPECT_TRUE(distance(byCompany.Get(), byOther.Get()));
    EXPECT_FALSE(distance(byOther.Get(), byCompany.Get()));
    // The battalion stands on the point itself, so distance settles this pair before any
    // identifier is compared.
    EXPECT_TRUE(distance(byBattalion.Get(), byCompany.Get()));
}
} // namespace
