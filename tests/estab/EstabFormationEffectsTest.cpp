/*
 * Checks how a formation record turns a head count into depth and frontage, how it blends its
 * factor, and how it is stored, loaded and registered. Distances are fixed-point numbers with 4096
 * raw units to one, and several tests compare raw values so that a change in rounding shows. The
 * storage tests write a record to a byte archive and read it back, also with single bytes altered.
 * They depend on the stored order of type, three numbers and four sector groups.
 */
#include "estab/EstabFormationEffects.h"

#include "foundation/ValueTestArchive.h"
#include "pod/CPodClass.h"
#include "pod/CPodClassRegistry.h"

#include <gtest/gtest.h>

namespace {

TEST(EstabFormationEffectsTest, RoadColumnDepthIsPerManWhateverTheSize)
{
    EstabFormationEffects column;
    column.SetFormationType(kEstabFormationRoadColumn);
    for (std::int32_t personnel : {1, 100, 20000, 90000}) {
        SCOPED_TRACE(personnel);
        EXPECT_EQ(column.GetDepthPerUnit(personnel, true), CPodFloat(5));
        // The raw 12290 is 12290 / 4096, or about 3.0005, so a comparison with CPodFloat(3) would
        // fail.
        EXPECT_EQ(column.GetDepthPerUnit(personnel, false).GetRaw(), 12290);
    }
}

TEST(EstabFormationEffectsTest, LineDepthScalesBySizeClass)
{
    EstabFormationEffects line;
    line.SetFormationType(kEstabFormationLine);
    // This is one raw unit below 5 x 4096 = 20480. The total multiplies the rounded value per man,
    // so 100 men give 499.98 and not 500.
    EXPECT_EQ(line.GetDepthPerUnit(100, true).GetRaw(), 20479);
    EXPECT_EQ(line.GetDepth(100, true).GetRaw(), 20479 * 100);
    EXPECT_NEAR(line.GetDepth(100, true).ToDouble(), 499.98, 0.01);
    // The expected value is built with the same fixed-point steps, because a decimal constant of
    // about 2.52 could round differently.
    EXPECT_EQ(line.GetDepthPerUnit(20000, true), CPodFloat(0.67) * (CPodFloat(5) / CPodFloat(1.33)));
}

TEST(EstabFormationEffectsTest, FrontageScalesBySizeClassForEveryType)
{
    // Unlike the depth, the frontage of a road column does vary with the head count: 12.5 per man
    // for 10 men, but 5 for 100.
    for (std::int32_t type : {std::int32_t{kEstabFormationLine}, std::int32_t{kEstabFormationRoadColumn}}) {
        SCOPED_TRACE(type);
        EstabFormationEffects record;
        record.SetFormationType(type);
        EXPECT_EQ(record.GetFrontagePerUnit(10, true), CPodFloat(12.5));
        EXPECT_EQ(record.GetFrontage(10, true), CPodFloat(125));
        EXPECT_EQ(record.GetFrontage(10, false).GetRaw(), 30725 * 10); // 75.01 m
        EXPECT_EQ(record.GetFrontagePerUnit(100, true), CPodFloat(5));
    }
}

TEST(EstabFormationEffectsTest, FactorBlendsFromHalfToOne)
{
    EstabFormationEffects record;
    EXPECT_EQ(record.GetFactor(), CPodFloat(0.75));
    struct Case { double factor; double result; };
    for (const Case& c : {Case{0, 0.5}, Case{1, 1}, Case{3, 1}, Case{-1, 0.5}}) {
        SCOPED_TRACE(c.factor);
        record.SetFactor(CPodFloat(c.factor));
        EXPECT_EQ(record.GetFactor(), CPodFloat(c.result));
    }
}

TEST(EstabFormationEffectsTest, NewRecordStoresItsDefaultsInterleavedBySector)
{
    EstabFormationEffects record;
    record.SetFiringFactor(2, CPodFloat(0.5));
    record.SetExposureFactor(2, CPodFloat(2));
    record.SetSectorLevel(2, 0);
    ValueTestArchive out;
    record.Serialize(out);
    std::vector<std::uint8_t> expected = {11};
    // Appends the value low byte first. Converting to unsigned before the shift keeps the sign bit
    // out of it.
    auto int32 = [&](std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            expected.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
    };
    int32(2048);
    int32(5 * 4096);
    int32(5 * 4096);
    // Each sector stores its firing factor, exposure factor and level together. Only sector 2
    // differs from the defaults, with 0.5 as 2048, 2 as 8192 and level 0, so swapped fields or
    // sectors would change the bytes.
    for (int sector = 0; sector < 4; ++sector) {
        int32(sector == 2 ? 2048 : 0);
        int32(sector == 2 ? 8192 : 0);
        expected.push_back(sector == 2 ? 0 : 1);
    }
    EXPECT_EQ(out.Bytes(), expected);

    ValueTestArchive in(out.Bytes());
    EstabFormationEffects loaded;
    loaded.Serialize(in);
    EXPECT_FALSE(in.HasFailed());
    EXPECT_EQ(loaded.GetFormationType(), kEstabFormationUnspecified);
    EXPECT_EQ(loaded.GetExposureFactor(2), CPodFloat(2));
    EXPECT_EQ(loaded.GetSectorLevel(2), 0);
    EXPECT_EQ(loaded.GetSectorLevel(3), 1);
}

TEST(EstabFormationEffectsTest, LoadRejectsValuesOutsideTheirLists)
{
    // A sector takes 4 + 4 + 1 = 9 bytes, so the first level is at 1 + 12 + 8 = 21 and the last at
    // 21 + 27 = 48.
    struct Case { const char* what; std::size_t offset; std::uint8_t value; bool fails; };
    // Byte 0 is the type; sector levels follow each sector's two factors.
    const Case cases[] = {
        {"type 12", 0, 12, false}, {"type 13", 0, 13, true}, {"type 255", 0, 255, true},
        {"level 2", 1 + 12 + 8, 2, false}, {"level 3", 1 + 12 + 8, 3, true},
        {"last level 9", 1 + 12 + 3 * 9 + 8, 9, true},
    };
    ValueTestArchive out;
    EstabFormationEffects().Serialize(out);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = out.Bytes();
        bytes[c.offset] = c.value;
        ValueTestArchive in(bytes);
        EstabFormationEffects loaded;
        loaded.Serialize(in);
        EXPECT_EQ(in.HasFailed(), c.fails);
    }
}

TEST(EstabFormationEffectsTest, SectorsOutsideTheFourAnswerNothing)
{
    EstabFormationEffects record;
    const std::int32_t count = record.GetModificationCount();
    record.SetSectorLevel(4, 2);
    record.SetFiringFactor(-1, CPodFloat(1));
    // A refused write must leave the record unmodified, not just keep the value out.
    EXPECT_EQ(record.GetModificationCount(), count);
    EXPECT_EQ(record.GetSectorLevel(4), 0);
    EXPECT_EQ(record.GetFiringFactor(-1), CPodFloat());
    EXPECT_STREQ(GetFormationTypeName(kEstabFormationInSitu), "In-Situ");
    EXPECT_STREQ(GetFormationTypeName(13), "");
}

TEST(EstabFormationEffectsTest, RegisteredUnderItsOwnClassID)
{
    const CPodClass* descriptor = CPodClassRegistry::Get()->GetClass(49);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_STREQ(descriptor->GetName(), "EstabFormationEffects");
    EXPECT_EQ(descriptor->GetParentClassID(), -1);
    // Comparing addresses shows that the record returns the registered descriptor itself and not
    // an equal copy.
    EXPECT_EQ(&EstabFormationEffects().GetClass(), descriptor);
}

} // namespace
