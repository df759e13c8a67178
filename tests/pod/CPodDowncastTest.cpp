#include "pod/CPodDowncast.h"

#include "PodReferenceTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

namespace
{
// A class of its own under the unit stand-in, one per N. Only its type
// matters to the conversion, so it keeps the unit's persistent class instead
// of registering one: eighty registered classes took seconds to compile.
template <std::int32_t N>
class CPodDowncastTestUnit final : public UnitStandIn
{
};

// Eighty classes under the unit stand-in, more than the answers kept, so that
// kept answers are overwritten and share their places while the walk goes
// round.
template <std::int32_t... IDs>
std::vector<std::unique_ptr<CPodPersistent>> MakeDerivedUnits(std::integer_sequence<std::int32_t, IDs...>)
{
    std::vector<std::unique_ptr<CPodPersistent>> objects;
    (objects.push_back(std::unique_ptr<CPodPersistent>(new CPodDowncastTestUnit<IDs>)), ...);
    return objects;
}

// Whatever was asked before, every object converts as dynamic_cast converts
// it: a class derived from the target to the same object, any other class to
// nothing, exactly the target's class by comparison.
TEST(CPodDowncastTest, EveryClassConvertsAsDynamicCastDoesWhateverCameBefore)
{
    std::vector<std::unique_ptr<CPodPersistent>> objects =
        MakeDerivedUnits(std::make_integer_sequence<std::int32_t, 80>());
    objects.push_back(std::make_unique<UnitStandIn>());
    objects.push_back(std::make_unique<UnrelatedStandIn>());
    objects.push_back(std::make_unique<DerivedUnitStandIn>());
    for (int round = 0; round < 3; ++round)
        for (const std::unique_ptr<CPodPersistent>& object : objects) {
            CPodPersistent* raw = object.get();
            SCOPED_TRACE(typeid(*raw).name());
            EXPECT_EQ(CPodDowncast<UnitStandIn>(raw), dynamic_cast<UnitStandIn*>(raw));
            EXPECT_EQ(CPodDowncast<UnrelatedStandIn>(raw), dynamic_cast<UnrelatedStandIn*>(raw));
            EXPECT_EQ(CPodDowncast<DerivedUnitStandIn>(raw), dynamic_cast<DerivedUnitStandIn*>(raw));
            EXPECT_EQ(CPodDowncast<ValueRecord>(raw), dynamic_cast<ValueRecord*>(raw));
        }
    EXPECT_EQ(CPodDowncast<UnitStandIn>(nullptr), nullptr);
}
} // namespace
