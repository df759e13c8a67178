#include "map/FPRouteInput.h"

#include "map/MapMovementTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{

using Point = FPPoint<std::int32_t>;

// A table of 100 m cells from rows of text: '.' impassable, '#' passable.
class TextTable
{
public:
    explicit TextTable(const std::vector<std::string>& rows)
    {
        std::vector<std::uint8_t> bytes;
        for (const std::string& row : rows)
            for (char c : row)
                bytes.push_back(c == '.' ? 0 : 100);
        EXPECT_TRUE(m_table.SetData(bytes.data(), static_cast<std::int32_t>(rows.front().size()),
                                    static_cast<std::int32_t>(rows.size()), 100));
    }
    MapMovementTable* Get() { return &m_table; }

private:
    MapMovementTable m_table;
};

TEST(FPRouteInputTest, NewAndResetRequestsHoldNullPointsAndNoTables)
{
    TextTable table({"#"});
    FPRouteInput request;
    request.SetStartPoint(Point(1, 2)).SetEndPoint(Point(3, 4)).SetMiddleLegTable(table.Get()).SetCellSize(50);
    request.Reset();
    for (const FPRouteInput& r : {FPRouteInput(), request}) {
        EXPECT_EQ(r.GetStartPoint(), FPNullPoint);
        EXPECT_EQ(r.GetFirstWaypoint(), FPNullPoint);
        EXPECT_EQ(r.GetSecondWaypoint(), FPNullPoint);
        EXPECT_EQ(r.GetEndPoint(), FPNullPoint);
        for (int leg = 0; leg < 3; ++leg)
            EXPECT_EQ(r.GetLegTable(leg), nullptr);
        EXPECT_EQ(r.GetCellSize(), 100);
    }
}

TEST(FPRouteInputTest, LegTablesByNumber)
{
    TextTable first({"#"});
    TextTable middle({"#"});
    TextTable last({"#"});
    FPRouteInput request;
    request.SetFirstLegTable(first.Get()).SetMiddleLegTable(middle.Get()).SetLastLegTable(last.Get());
    EXPECT_EQ(request.GetLegTable(0), first.Get());
    EXPECT_EQ(request.GetLegTable(1), middle.Get());
    EXPECT_EQ(request.GetLegTable(2), last.Get());
    EXPECT_EQ(request.GetLegTable(3), nullptr);
    EXPECT_EQ(request.GetLegTable(-1), nullptr);

    // A copy borrows the same tables.
    const FPRouteInput copy = request;
    EXPECT_EQ(copy.GetLegTable(1), middle.Get());
}

TEST(FPRouteInputTest, LegsAreTestedOnlyWhereTheyExist)
{
    // Left and right halves apart in the blocked table; all one in the open one.
    TextTable blocked({"##.##", "##.##"});
    TextTable open({"#####", "#####"});
    const Point left(50, 50);
    const Point leftToo(150, 150);
    const Point right(450, 50);

    struct Case
    {
        const char* name;
        Point start, firstWaypoint, secondWaypoint, end;
        MapMovementTable* firstTable;
        MapMovementTable* middleTable;
        MapMovementTable* lastTable;
        bool connected;
    };
    const Case cases[] = {
        {"plain route within one side", left, left, leftToo, leftToo, nullptr, blocked.Get(), nullptr, true},
        {"plain route across the gap", left, left, right, right, nullptr, blocked.Get(), nullptr, false},
        {"plain route across on an open table", left, left, right, right, nullptr, open.Get(), nullptr, true},
        {"first leg across the gap", right, left, leftToo, leftToo, blocked.Get(), open.Get(), nullptr, false},
        {"first leg on an open table", right, left, leftToo, leftToo, open.Get(), blocked.Get(), nullptr, true},
        {"last leg across the gap", left, left, leftToo, right, nullptr, open.Get(), blocked.Get(), false},
        {"last leg on an open table", left, left, leftToo, right, nullptr, blocked.Get(), open.Get(), true},
        {"a needed leg without a table", right, left, leftToo, leftToo, nullptr, open.Get(), nullptr, false},
        {"no middle table", left, left, leftToo, leftToo, nullptr, nullptr, nullptr, false},
        {"a point off the map", left, left, Point(900, 50), Point(900, 50), nullptr, open.Get(), nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FPRouteInput request;
        request.SetStartPoint(c.start)
            .SetFirstWaypoint(c.firstWaypoint)
            .SetSecondWaypoint(c.secondWaypoint)
            .SetEndPoint(c.end)
            .SetFirstLegTable(c.firstTable)
            .SetMiddleLegTable(c.middleTable)
            .SetLastLegTable(c.lastTable);
        EXPECT_EQ(request.AreLegsConnected(), c.connected);
    }
}

} // namespace
