/*
 * Checks which message IDs each role accepts: a table pairs every role with IDs it must contain
 * and IDs it must refuse, and one loop tries them all. The action IDs are kept in a shared list
 * because they are tested both as a role of their own and as part of two others.
 */
#include "net/GNMessageIds.h"
#include "net/GNMessageRoles.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
const std::vector<std::int32_t> kRoleTestActions = {102, 104, 105, 106, 107, 108, 120, 121, 122};
} // namespace

TEST(GNMessageRolesTest, EachSideReceivesOnlyWhatItsPeerSends)
{
    struct Case {
        const char* name;
        const NetReceivableClasses& role;
        std::vector<std::int32_t> accepted;
        std::vector<std::int32_t> refused;
    };
    const Case cases[] = {
        {"actions", GNMessageRoles::Actions(), kRoleTestActions, {1, 10, 25, 50, 53, 100, 101, 103, -101}},
        {"host during set-up", GNMessageRoles::Server(false), {10, 25, 31, 32, 37, 53},
         {1, 11, 30, 35, 40, 41, 42, 43, 44, 45, 50, 51, 52, 54, 102, 104, 122}},
        {"host of a running game", GNMessageRoles::Server(true), {10, 25, 31, 32, 37, 51, 52, 53, 54},
         {11, 30, 35, 40, 41, 42, 43, 44, 45, 50}},
        // A joiner receives a file the host sends, but asks for none.
        {"joiner", GNMessageRoles::Client(), {11, 12, 13, 25, 30, 32, 33, 34, 35, 36, 42, 43, 50, 52, 53},
         {1, 10, 31, 37, 40, 41, 44, 45, 51, 54, 100, 101}},
    };
    // A failed ID does not end the loop; the trace names the row and the streamed value names the
    // ID.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::int32_t id : c.accepted)
            EXPECT_TRUE(c.role.Contains(id)) << id;
        for (std::int32_t id : c.refused)
            EXPECT_FALSE(c.role.Contains(id)) << id;
    }
    // Actions are accepted by a host only once the game runs: 102, 104 and 122 stand among the
    // refused IDs of the set-up row.
    for (std::int32_t id : kRoleTestActions) {
        EXPECT_TRUE(GNMessageRoles::Server(true).Contains(id)) << id;
        EXPECT_TRUE(GNMessageRoles::Client().Contains(id)) << id;
    }
}
