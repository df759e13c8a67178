/*
 * Checks how NetClassRegistry maps message ids to class descriptors. Constructing a NetClassImp
 * with a registry enters the descriptor under the id of its message class, and destroying it takes
 * the entry out again. The registry must therefore outlive its descriptors, which each test
 * ensures by declaring it first. CreateMessage goes through the same table and throws a different
 * exception for an id that is unknown and for one whose class cannot be created.
 */
#include "net/NetAbstractMessageException.h"
#include "net/NetClassImp.h"
#include "net/NetClassRegistry.h"
#include "net/NetMessage.h"
#include "net/NetUnregisteredMessageException.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace
{
class RegistryTestMessage : public NetMessage
{
public:
    // NetClassImp takes the name, id and parent id from these constants, so each message class
    // redeclares them; otherwise it would inherit the values of its base.
    static constexpr const char* kClassName = "RegistryTestMessage";
    static constexpr std::int32_t kClassID = 5;
    static constexpr std::int32_t kParentClassID = 0;
    // The registry tests never ask a message for its class.
    const NetClass& GetClass() const override { std::abort(); }
};

class RegistryTestLateMessage : public RegistryTestMessage
{
public:
    static constexpr const char* kClassName = "RegistryTestLateMessage";
    // Far enough past 5 to lie outside the slots made for the first class, which forces the table
    // to grow again.
    static constexpr std::int32_t kClassID = 20;
    static constexpr std::int32_t kParentClassID = 5;
};

class RegistryTestLocalMessage : public RegistryTestMessage
{
public:
    static constexpr const char* kClassName = "RegistryTestLocalMessage";
    static constexpr std::int32_t kClassID = -7;
    static constexpr std::int32_t kParentClassID = 0;
};
} // namespace

TEST(NetClassRegistryTest, GrowsByTenPastEachNewIdAndLeavesGapsUnregistered)
{
    NetClassRegistry registry;
    NetClassImp<RegistryTestMessage> first(registry);
    // Id 5 gives 5 + 10 = 15 slots, and id 20 below gives 20 + 10 = 30. Slots count ids from 0, so
    // they are more than the registered classes.
    EXPECT_EQ(registry.GetSlotCount(), 15u);
    NetClassImp<RegistryTestLateMessage> second(registry);
    EXPECT_EQ(registry.GetSlotCount(), 30u);
    EXPECT_EQ(registry.GetCount(), 2);
    for (std::int32_t id = 6; id <= 19; ++id)
        EXPECT_FALSE(registry.IsRegistered(id)) << id;
    EXPECT_TRUE(registry.IsRegistered(5));
    EXPECT_TRUE(registry.IsRegistered(20));
    EXPECT_FALSE(registry.IsRegistered(-1));
    // With 30 slots the last index is 29, so 30 is the first id past the end, as -1 is the first
    // before the start.
    EXPECT_FALSE(registry.IsRegistered(30));
    EXPECT_EQ(registry.GetClass(20)->GetParentID(), 5);
    EXPECT_EQ(registry.GetClass(20)->GetName(), "RegistryTestLateMessage");
}

TEST(NetClassRegistryTest, DescriptorLeavesTheRegistryWhenDestroyed)
{
    NetClassRegistry registry;
    {
        NetClassImp<RegistryTestMessage> descriptor(registry);
        EXPECT_TRUE(registry.IsRegistered(5));
    }
    EXPECT_FALSE(registry.IsRegistered(5));
    EXPECT_EQ(registry.GetCount(), 0);
}

TEST(NetClassRegistryTest, CreateMessageRefusesUnknownAndAbstractIds)
{
    NetClassRegistry registry;
    NetClassImp<RegistryTestMessage> creatable(registry);
    // The false argument registers the class as one that cannot be created: id 20 is known, yet
    // CreateMessage must refuse it.
    NetClassImp<RegistryTestLateMessage, false> abstract(registry);

    // A new message starts with a reference count of 0, so no counted pointer owns it yet and the
    // unique_ptr may delete it.
    std::unique_ptr<NetMessage> made(registry.CreateMessage(5));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetReferenceCount(), 0);

    try {
        registry.CreateMessage(99);
        FAIL() << "no exception";
    } catch (const NetUnregisteredMessageException& error) {
        EXPECT_STREQ(error.what(), "An unknown network message was received:   Message ID 99");
        EXPECT_EQ(error.GetMessageID(), 99);
    }
    try {
        registry.CreateMessage(20);
        FAIL() << "no exception";
    } catch (const NetAbstractMessageException& error) {
        EXPECT_STREQ(error.what(), "An network message was received which cannot be created:   Message ID 20");
    }
}

TEST(NetClassRegistryTest, NegativeIdsAreNeverRegistered)
{
    NetClassRegistry registry;
    // The descriptor can still be built with id -7, but it takes no slot and is not counted.
    NetClassImp<RegistryTestLocalMessage> descriptor(registry);
    EXPECT_EQ(registry.GetCount(), 0);
    EXPECT_FALSE(registry.IsRegistered(-7));
}
