#include "scenario/ScenClassIds.h"

#include "events/ScenEvent.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"
#include "scenario/ScenCrossingPoint.h"
#include "scenario/ScenScenario.h"
#include "scenario/ScenSide.h"
#include "scenario/ScenVictoryCondition.h"

#include <gtest/gtest.h>

#include <string_view>

// Every class of the scenario model that is registered takes its ID, name and
// parent from the table; every registered class named like one of the model
// is in the table.
TEST(ScenClassIdsTest, RegisteredClassesMatchTheTable)
{
    const CPodClassRegistry& registry = *CPodClassRegistry::Get();
    for (const ScenClassId::Entry& entry : ScenClassId::kTable) {
        const CPodClass* descriptor = registry.GetClass(entry.id);
        if (descriptor == nullptr)
            continue;
        SCOPED_TRACE(entry.id);
        EXPECT_EQ(std::string_view(descriptor->GetName()), entry.name);
        EXPECT_EQ(descriptor->GetParentClassID(), entry.parentId);
    }
    for (std::int32_t id = CPodClassRegistry::kMinClassID; id <= CPodClassRegistry::kMaxClassID; ++id) {
        const CPodClass* descriptor = registry.GetClass(id);
        if (descriptor == nullptr || std::string_view(descriptor->GetName()).substr(0, 4) != "Scen")
            continue;
        SCOPED_TRACE(descriptor->GetName());
        const ScenClassId::Entry* entry = ScenClassId::Find(id);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->name, descriptor->GetName());
    }
}

TEST(ScenClassIdsTest, BuiltClassesAreRegisteredAsTheirKind)
{
    const CPodClassRegistry& registry = *CPodClassRegistry::Get();
    for (const std::int32_t id : {ScenClassId::kScenScenario, ScenClassId::kScenSide, ScenClassId::kScenCrossingPoint,
                                  ScenClassId::kScenVictoryCondition, ScenClassId::kScenEvent}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(registry.IsRegistered(id));
    }
    EXPECT_EQ(ScenScenario::GetStaticClassID(), ScenClassId::kScenScenario);
    // Concrete classes create an object of their own class; the event base creates none.
    for (const std::int32_t id : {ScenClassId::kScenScenario, ScenClassId::kScenSide, ScenClassId::kScenCrossingPoint,
                                  ScenClassId::kScenVictoryCondition}) {
        SCOPED_TRACE(id);
        CPodPersistent* object = registry.Create(id);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), id);
        delete object;
    }
    EXPECT_EQ(registry.Create(ScenClassId::kScenEvent), nullptr);
}
