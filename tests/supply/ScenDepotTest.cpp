// A depot's standard stock level and reach, read by the echelon its base
// serves, and its most senior drawing unit.

#include "forces/ForceTestWorld.h"

#include "estab/EstabForce.h"
#include "forces/ScenRealForce.h"
#include "supply/ScenDepot.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
// Builds small command chains in a test world and reads back what a base's depot derives from
// them. The first test varies the sizes of the base and its superiors and checks the stock level
// and reach that follow; the second fills the depot's list of drawing units and asks for the
// senior one. Estab makes the establishments that give the units their sizes.
class ScenDepotTest : public ::testing::Test
{
public:
    EstabForce* Estab(std::int32_t size, std::int32_t role)
    {
        // The running count gives each establishment of one test a number of its own: 400, 401 and
        // so on.
        return world.builder.AddForce("Size " + std::to_string(size), kEstabArmLogistics, 400 + m_estabCount++, size,
                                      role, 1, 1, 100, kEstabMoveWheeled, CPodFloat(25), CPodFloat(15));
    }

    ForceTestWorld world;

private:
    std::int32_t m_estabCount = 0;
};

// Which unit's size is read, and what the table gives for it.
TEST_F(ScenDepotTest, TheStandardStockLevelAndReachFollowTheEchelonServed)
{
    struct Case
    {
        const char* name;
        std::int32_t superiorSize;       // -1: no superior
        std::int32_t secondSuperiorSize; // -1: no second superior
        bool superiorHasEstab;
        std::int32_t ownSize;            // -1: no establishment of its own
        std::int32_t level;
        std::int32_t reach;
    };
    // The rows run down the order of lookup: the superior's size, then the second superior's, then
    // one step above the base's own, then a brigade. A battalion alone is rated as a brigade, 3
    // and 10000, the same as the last row, which has nothing to read.
    const Case cases[] = {
        {"superior a division", kEstabSizeDivision, kEstabSizeArmy, true, kEstabSizeCompany, 5, 15000},
        {"superior an army group", kEstabSizeArmyGroup, -1, true, kEstabSizeCompany, 14, 40000},
        {"superior a section", kEstabSizeSection, -1, true, kEstabSizeCompany, 1, 4000},
        {"no superior: the second superior, a corps", -1, kEstabSizeCorps, true, kEstabSizeCompany, 7, 20000},
        {"no superiors: one above its own battalion", -1, -1, true, kEstabSizeBattalion, 3, 10000},
        {"no superiors and its own size 0 stays 0", -1, -1, true, kEstabSizeArmyGroup, 14, 40000},
        {"a superior without an establishment", kEstabSizeCorps, kEstabSizeArmy, false, kEstabSizeDivision, 7, 20000},
        {"nothing to read: a brigade's", -1, -1, true, -1, 3, 10000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EstabForce* own = c.ownSize >= 0 ? Estab(c.ownSize, kEstabRoleBase) : nullptr;
        ScenRealForce* base = world.AddUnit(own, 100);
        if (c.superiorSize >= 0) {
            ScenRealForce* superior = world.AddUnit(Estab(c.superiorSize, kEstabRoleHQ), 100);
            // The superior stays linked but has no size to give. The row then expects 7 and 20000,
            // a corps's figures, one step above the base's own division.
            if (!c.superiorHasEstab)
                superior->SetEstab(nullptr);
            base->SetSuperior(superior);
        }
        if (c.secondSuperiorSize >= 0)
            base->SetSecondSuperior(world.AddUnit(Estab(c.secondSuperiorSize, kEstabRoleHQ), 100));
        EXPECT_EQ(base->GetDepot().GetStandardStockLevel(), CPodFloat(c.level));
        EXPECT_EQ(base->GetDepot().GetRelocationDistance(), c.reach);
    }
}

TEST_F(ScenDepotTest, TheSeniorDrawingUnitIsTheFirstOfTheMostSenior)
{
    ScenRealForce* base = world.AddUnit(Estab(kEstabSizeCompany, kEstabRoleBase), 100);
    ScenDepot& depot = base->GetDepot();
    EXPECT_EQ(depot.GetSeniorDrawingUnit(), nullptr);
    EXPECT_EQ(depot.GetDrawingUnitCount(), 0);

    ScenRealForce* company = world.AddUnit(Estab(kEstabSizeCompany, kEstabRoleHQ), 100);
    ScenRealForce* division = world.AddUnit(Estab(kEstabSizeDivision, kEstabRoleHQ), 100);
    ScenRealForce* battalion = world.AddUnit(Estab(kEstabSizeBattalion, kEstabRoleHQ), 100);
    company->SetSuperior(battalion);
    battalion->SetSuperior(division);
    // The division is added second, so taking simply the first or the last entry would give the
    // wrong unit. The company is added twice to show that the repeat leaves the count at 3.
    depot.AddDrawingUnit(company);
    depot.AddDrawingUnit(division);
    depot.AddDrawingUnit(battalion);
    depot.AddDrawingUnit(company);
    EXPECT_EQ(depot.GetDrawingUnitCount(), 3) << "a unit is listed once";
    EXPECT_EQ(depot.GetSeniorDrawingUnit(), division);
}
} // namespace
