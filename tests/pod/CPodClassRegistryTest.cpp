/*
 * Checks how class descriptors and the registry that finds them by class ID work together. The
 * process-wide registry is tested through the persistence classes it already holds; the rules on
 * parents, duplicates and ranges are tested on local registries filled by descriptors on the
 * stack. A descriptor enters itself when constructed and leaves when destroyed, so each local
 * registry is declared before its descriptors and outlives them.
 */
#include "pod/CPodClassRegistry.h"

#include "FakeObjectStore.h"
#include "pod/CPodBlob.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace
{
// The ID is a template argument, so a test can register whatever IDs it needs. GetClass throws
// because the descriptors are locals of the tests, with none tied to the type.
template <std::int32_t ID>
class Numbered : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return ID; }
    static constexpr const char* GetStaticClassName() { return "Numbered"; }
    const CPodClass& GetClass() const override { throw std::logic_error("not registered"); }
};

template <std::int32_t ID>
using NumberedClass = CPodClassImp<Numbered<ID>, CPodFactoryImp<Numbered<ID>>>;

TEST(CPodClassRegistryTest, ProcessRegistryKnowsThePersistenceClasses)
{
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry, CPodClassRegistry::Get());

    const CPodClass* persistent = registry->GetClass(-1);
    ASSERT_NE(persistent, nullptr);
    EXPECT_STREQ(persistent->GetName(), "CPodPersistent");
    // No class is registered under -255, so a walk up the parents ends here.
    EXPECT_EQ(persistent->GetParentClassID(), -255);

    const CPodClass* blob = registry->GetClass(-2);
    ASSERT_NE(blob, nullptr);
    EXPECT_STREQ(blob->GetName(), "CPodBlob");
    EXPECT_EQ(blob->GetParentClassID(), -1);
    // Compares addresses: an object and a lookup by ID must give the very same descriptor.
    EXPECT_EQ(&CPodBlob().GetClass(), blob);
}

TEST(CPodClassRegistryTest, CreateMakesConcreteClassesOnly)
{
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    std::unique_ptr<CPodPersistent> blob(registry->Create(-2));
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->GetClassID(), -2);
    EXPECT_EQ(registry->Create(-1), nullptr) << "abstract";
    EXPECT_EQ(registry->Create(-3), nullptr) << "unregistered";
}

TEST(CPodClassRegistryTest, IsKindOfWalksParents)
{
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    struct Case
    {
        std::int32_t classID;
        std::int32_t baseClassID;
        bool expected;
    };
    const Case cases[] = {
        {-2, -1, true}, {-1, -2, false}, {-2, -2, true}, {-1, -1, true},
        {-3, -1, false}, // unregistered: its parents are unknown
        {500, 500, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classID << " of kind " << c.baseClassID);
        EXPECT_EQ(registry->IsKindOf(c.classID, c.baseClassID), c.expected);
    }
    EXPECT_TRUE(CPodBlob().IsKindOf(-1));
}

TEST(CPodClassRegistryTest, IsKindOfThroughSeveralLevels)
{
    CPodClassRegistry registry;
    // Registered before its parent -1, which comes last: parents are named by ID, so the order
    // does not matter.
    NumberedClass<20> base(-1, registry);
    NumberedClass<30> middle(20, registry);
    NumberedClass<40> leaf(30, registry);
    NumberedClass<-1> root(-255, registry);
    EXPECT_TRUE(registry.IsKindOf(40, 20));
    // The walk goes 40, 30, 20, -1.
    EXPECT_TRUE(registry.IsKindOf(40, -1));
    EXPECT_FALSE(registry.IsKindOf(20, 40));
    EXPECT_FALSE(registry.IsKindOf(30, 41));
}

TEST(CPodClassRegistryTest, ParentCycleEndsTheWalk)
{
    CPodClassRegistry registry;
    NumberedClass<50> a(51, registry);
    NumberedClass<51> b(50, registry);
    // The parents run 50, 51, 50 and so on without meeting 7; an unbounded walk would hang here
    // rather than fail.
    EXPECT_FALSE(registry.IsKindOf(50, 7));
}

TEST(CPodClassRegistryTest, RefusesASecondClassWithTheSameID)
{
    CPodClassRegistry registry;
    NumberedClass<12> first(-1, registry);
    try {
        NumberedClass<12> second(-1, registry);
        ADD_FAILURE() << "second class accepted";
    } catch (const std::logic_error& error) {
        EXPECT_NE(std::string(error.what()).find("12"), std::string::npos);
    }
    // The refused attempt must leave the first descriptor's entry in place.
    EXPECT_EQ(registry.GetClass(12), &first);
    EXPECT_EQ(registry.GetCount(), 1);
}

TEST(CPodClassRegistryTest, RefusesClassIDsOutsideItsRange)
{
    CPodClassRegistry registry;
    // -65 and 201 lie one step outside the accepted range, whose ends -64 and 200 are registered
    // below.
    EXPECT_THROW((NumberedClass<-65>(-1, registry)), std::logic_error);
    EXPECT_THROW((NumberedClass<201>(-1, registry)), std::logic_error);
    EXPECT_EQ(registry.GetCount(), 0);
    NumberedClass<-64> lowest(-1, registry);
    NumberedClass<200> highest(-1, registry);
    EXPECT_EQ(registry.GetCount(), 2);
}

TEST(CPodClassRegistryTest, LookupsOfBadIDsAreSafe)
{
    CPodClassRegistry* registry = CPodClassRegistry::Get();
    // The two extremes would overflow if an offset were applied before the range check, as in
    // 0x7FFFFFFF + 64.
    for (std::int32_t classID : {-65, 201, -255, 0x7FFFFFFF, static_cast<std::int32_t>(0x80000000)}) {
        SCOPED_TRACE(classID);
        EXPECT_EQ(registry->GetClass(classID), nullptr);
        EXPECT_FALSE(registry->IsRegistered(classID));
        EXPECT_EQ(registry->Create(classID), nullptr);
    }
}

TEST(CPodClassRegistryTest, DestroyingADescriptorUnregistersIt)
{
    CPodClassRegistry registry;
    {
        NumberedClass<60> temporary(-1, registry);
        EXPECT_TRUE(registry.IsRegistered(60));
    }
    EXPECT_FALSE(registry.IsRegistered(60));
    EXPECT_EQ(registry.GetCount(), 0);
    // Accepted only because the destroyed descriptor gave up its ID; a duplicate would throw.
    NumberedClass<60> again(-1, registry);
    EXPECT_TRUE(registry.IsRegistered(60));
}
} // namespace
