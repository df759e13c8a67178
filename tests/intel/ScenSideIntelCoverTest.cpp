// A side's fire cover held from minute to minute: after every exchange of
// its two maps, the current map's cover layers are what adding that
// minute's spreads to an empty map gives, whatever moved, changed, died,
// reached the top of a cell or was saved and loaded on the way.

#include "intel/ScenSideIntelCover.h"

#include "events/CoverageOffsetTable.h"
#include "intel/IntelTestForces.h"
#include "intel/RouteTestSupport.h"
#include "intel/ScenSideIntel.h"
#include "pod/CPodByteArchive.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kCells = 60;
constexpr std::int32_t kClear = 9999;
constexpr int kFirstCoverLayer = ScenSideIntel::kOwnAntiPersonnelCoverLayer;

// One spread of a minute: the unit, and whether it is a picture of an enemy.
struct CoverSpread
{
    IntelTestPicture* force = nullptr;
    bool enemy = false;
};

class ScenSideIntelCoverTest : public ::testing::Test
{
protected:
    ScenSideIntelCoverTest()
    {
        CoverageOffsetTable::Get().Build(100, CoverageOffsetTable::kBindRadius);
        for (std::int32_t index = 0; index < map.Table().GetCellCount(); ++index)
            map.Table().SetCellHeight(index, 100 + (index * 37) % 23);
        const auto make = [](IntelTestPicture& force, std::int32_t column, std::int32_t row, std::int16_t fire) {
            IntelTestSetUnitEfficiency(force);
            force.SetLocation(CellCentre(column, row));
            force.SetFrontage(200);
            force.SetDepth(200);
            force.values.antiPersonnel = {fire, fire, static_cast<std::int16_t>(fire / 2), 300, 200, 0, 0, 0};
            force.values.antiArmour = {40, 30, 20, 0, 0, 0, 0, 0};
            force.values.bombard = 0;
        };
        make(rifles, 20, 20, 900);
        make(guns, 25, 22, 700);
        guns.values.bombard = 60;
        make(mortars, 40, 30, 500);
        make(enemy, 35, 35, 800);
        // A stack whose closest fire sums beyond the largest value a cell holds.
        for (IntelTestPicture& force : stack) {
            make(force, 10, 45, 30000);
            force.values.antiArmour = {30000, 0, 0, 0, 0, 0, 0, 0};
        }
        ScenSideIntel::ShareCover(*current, *next);
    }
    ~ScenSideIntelCoverTest() override { CoverageOffsetTable::Get().Build(0, 0); }

    void Spread(ScenSideIntel& intel, const std::vector<CoverSpread>& spreads)
    {
        for (const CoverSpread& spread : spreads)
            CoverageOffsetTable::Get().Spread(map.Table(), kClear, intel, *spread.force, spread.enemy);
    }
    // The cover layers of a map, every cell.
    static std::vector<std::uint16_t> Cover(const ScenSideIntel& intel)
    {
        std::vector<std::uint16_t> values;
        for (int layer = kFirstCoverLayer; layer < ScenSideIntel::kLayerCount; ++layer)
            values.insert(values.end(), intel.GetLayer(layer), intel.GetLayer(layer) + intel.GetCellCount());
        return values;
    }
    // The same spreads added to an empty map.
    std::vector<std::uint16_t> Fresh(const std::vector<CoverSpread>& spreads)
    {
        ScenSideIntel fresh(kCells, kCells);
        Spread(fresh, spreads);
        return Cover(fresh);
    }
    // A minute: the spreads into the next map, then the exchange; the
    // current map must read what the spreads add to an empty map.
    void PlayMinute(const std::vector<CoverSpread>& spreads)
    {
        Spread(*next, spreads);
        ScenSideIntel::Exchange(current, next);
        ASSERT_EQ(Cover(*current), Fresh(spreads));
        for (int layer = kFirstCoverLayer; layer < ScenSideIntel::kLayerCount; ++layer)
            for (std::int32_t index = 0; index < next->GetCellCount(); ++index)
                ASSERT_EQ(next->GetLayer(layer)[index], 0) << "the new next map is empty: " << layer << " " << index;
    }

    RouteMap map{kCells, kCells};
    std::unique_ptr<ScenSideIntel> current = std::make_unique<ScenSideIntel>(kCells, kCells);
    std::unique_ptr<ScenSideIntel> next = std::make_unique<ScenSideIntel>(kCells, kCells);
    IntelTestPicture rifles;
    IntelTestPicture guns;
    IntelTestPicture mortars;
    IntelTestPicture enemy;
    std::array<IntelTestPicture, 3> stack;
};

// Minute after minute the units stand, move, change their fire, die, come
// back, are spread twice, and stack up beyond the top of their cells and
// fall back below it: each minute's cover is that minute's spreads alone.
TEST_F(ScenSideIntelCoverTest, EachMinutesCoverIsWhatItsSpreadsAddToAnEmptyMap)
{
    const std::vector<CoverSpread> all = {{&rifles, false}, {&guns, false}, {&mortars, false}, {&enemy, true}};
    const std::vector<CoverSpread> topped = {{&rifles, false},   {&stack[0], false}, {&stack[1], false},
                                             {&stack[2], false}, {&stack[2], true},  {&stack[1], true}};
    const std::vector<CoverSpread> belowTop = {{&rifles, false}, {&stack[0], false}, {&stack[2], false},
                                               {&stack[2], true}};
    // The stack's cell is at the top with all of it, below the top without
    // one of its units.
    const auto stackCell = static_cast<std::size_t>(10 + 45 * kCells);
    ASSERT_EQ(Fresh(topped)[stackCell], ScenSideIntel::kLargestValue);
    ASSERT_LT(Fresh(belowTop)[stackCell], ScenSideIntel::kLargestValue);
    ASSERT_GT(Fresh(belowTop)[stackCell], 0);
    const struct
    {
        const char* minute;
        std::function<void()> change;
        std::vector<CoverSpread> spreads;
    } minutes[] = {
        {"the first minute", [] {}, all},
        {"every unit stands", [] {}, all},
        {"every unit stands again", [] {}, all},
        {"a unit moves a cell", [&] { rifles.SetLocation(CellCentre(21, 20)); }, all},
        {"a unit's fire changes where it stands", [&] { guns.values.antiPersonnel[1] = 400; }, all},
        // Minute after minute: what the unit added two minutes before is no
        // longer held by either map, and its room takes the new addition.
        {"its fire changes again", [&] { guns.values.antiPersonnel[1] = 450; }, all},
        {"and again", [&] { guns.values.antiPersonnel[1] = 500; }, all},
        {"and back", [&] { guns.values.antiPersonnel[1] = 400; }, all},
        {"a unit dies", [] {}, {{&rifles, false}, {&guns, false}, {&enemy, true}}},
        {"a picture is forgotten", [] {}, {{&rifles, false}, {&guns, false}}},
        {"both come back", [] {}, all},
        {"a unit is spread twice", [] {}, {{&rifles, false}, {&rifles, false}, {&guns, false}, {&enemy, true}}},
        {"and once again", [] {}, all},
        {"a stack reaches the top of its cells", [] {}, topped},
        {"the stack stands", [] {}, topped},
        {"part of the stack leaves, below the top again", [] {}, belowTop},
        {"the whole stack is back", [] {}, topped},
        {"a stacked unit moves off", [&] { stack[0].SetLocation(CellCentre(12, 47)); }, topped},
        {"no unit at all", [] {}, {}},
        {"all again", [] {}, all},
    };
    for (const auto& minute : minutes) {
        SCOPED_TRACE(minute.minute);
        minute.change();
        PlayMinute(minute.spreads);
    }
}

// A game saved in the middle of a minute stores the next map with the
// spreads made so far in it, as if each had been added at once; the maps
// loaded from it go on to the same cover minute after minute, and so does
// the game that was saved.
TEST_F(ScenSideIntelCoverTest, AGameSavedInTheMiddleOfAMinuteGoesOnToTheSameCoverAfterLoading)
{
    const std::vector<CoverSpread> all = {{&rifles, false}, {&guns, false}, {&mortars, false}, {&enemy, true}};
    PlayMinute(all);
    PlayMinute(all);
    rifles.SetLocation(CellCentre(22, 21));
    PlayMinute(all);
    // Half the minute's spreads, then the save.
    Spread(*next, {{&rifles, false}, {&guns, false}});
    const auto save = [](ScenSideIntel& intel) {
        CPodByteArchive out(1, nullptr);
        intel.Serialize(out);
        return out.GetBytes();
    };
    const std::vector<std::uint8_t> savedCurrent = save(*current);
    const std::vector<std::uint8_t> savedNext = save(*next);
    auto loadedCurrent = std::make_unique<ScenSideIntel>();
    auto loadedNext = std::make_unique<ScenSideIntel>();
    for (const auto& [bytes, loaded] : {std::pair(&savedCurrent, loadedCurrent.get()), std::pair(&savedNext, loadedNext.get())}) {
        CPodByteArchive in(bytes->data(), bytes->size(), 1, nullptr);
        loaded->Serialize(in);
        ASSERT_TRUE(loaded->ApplyStored(kCells, kCells));
    }
    ScenSideIntel::ShareCover(*loadedCurrent, *loadedNext);
    EXPECT_EQ(Cover(*loadedNext), Fresh({{&rifles, false}, {&guns, false}})) << "the half-filled map as saved";
    EXPECT_EQ(Cover(*loadedCurrent), Cover(*current));

    // Both games end the minute and play on; a unit dies, another moves.
    const std::vector<CoverSpread> rest = {{&mortars, false}, {&enemy, true}};
    const std::vector<std::vector<CoverSpread>> following = {
        all, all, {{&rifles, false}, {&mortars, false}, {&enemy, true}}, all};
    for (int game = 0; game < 2; ++game) {
        SCOPED_TRACE(game == 0 ? "the saved game" : "the loaded game");
        if (game == 1) {
            current = std::move(loadedCurrent);
            next = std::move(loadedNext);
            rifles.SetLocation(CellCentre(22, 21));
            mortars.SetLocation(CellCentre(40, 30));
        }
        Spread(*next, rest);
        ScenSideIntel::Exchange(current, next);
        ASSERT_EQ(Cover(*current), Fresh(all));
        for (std::size_t minute = 0; minute < following.size(); ++minute) {
            SCOPED_TRACE(minute);
            if (minute == 1)
                mortars.SetLocation(CellCentre(41, 30));
            PlayMinute(following[minute]);
        }
    }
}

// Whatever writes to the maps' cover besides the spreads, or reads the next
// map's cover before the exchange, finds the maps as if every spread had
// been added at once, and the minutes after it are right again.
TEST_F(ScenSideIntelCoverTest, OtherWritesAndReadsSeeEverySpreadAdded)
{
    const std::vector<CoverSpread> all = {{&rifles, false}, {&guns, false}, {&mortars, false}, {&enemy, true}};
    const GridLoc cell(20, 20);
    const struct
    {
        const char* what;
        std::function<void()> during;
        // What the current map's cell of the first cover layer reads after
        // the exchange, beyond what the spreads add; -1: only the spreads.
        std::int32_t set;
    } cases[] = {
        {"a cell of the current map set", [&] { current->SetLayerValue(kFirstCoverLayer, cell, 7); }, -1},
        {"the current map cleared", [&] { current->Clear(); }, -1},
        {"the next map read", [&] {
             EXPECT_EQ(next->GetLayerValue(kFirstCoverLayer, GridLoc(20, 20)),
                       Fresh({{&rifles, false}})[static_cast<std::size_t>(20 + 20 * kCells)]);
         }, -1},
        {"a cell of the next map set after some spreads", [&] { next->SetLayerValue(kFirstCoverLayer, cell, 5); }, 5},
        {"the next map cleared", [&] { next->Clear(); }, 0},
        {"the next map copied", [&] {
             const ScenSideIntel copy = *next;
             EXPECT_EQ(copy.GetLayerValue(kFirstCoverLayer, cell),
                       Fresh({{&rifles, false}})[static_cast<std::size_t>(20 + 20 * kCells)]);
         }, -1},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        PlayMinute(all);
        PlayMinute(all);
        // The rifles first, then whatever happens, then the rest.
        Spread(*next, {{&rifles, false}});
        row.during();
        const std::vector<CoverSpread> rest = {{&guns, false}, {&mortars, false}, {&enemy, true}};
        Spread(*next, rest);
        ScenSideIntel::Exchange(current, next);
        std::vector<std::uint16_t> expected = Fresh(row.set == 0 ? rest : all);
        if (row.set > 0) {
            ScenSideIntel reference(kCells, kCells);
            Spread(reference, {{&rifles, false}});
            reference.SetLayerValue(kFirstCoverLayer, cell, static_cast<std::uint16_t>(row.set));
            Spread(reference, rest);
            expected = Cover(reference);
        }
        EXPECT_EQ(Cover(*current), expected);
        PlayMinute(all);
        PlayMinute(all);
    }
}

// A unit spread again with other fire within one minute adds each spread as
// it was made, and what the maps hold of its earlier minutes stays as it
// was added: the exchange takes it away exactly, then and the minute after.
TEST_F(ScenSideIntelCoverTest, AUnitWhoseFireChangesWithinAMinuteLeavesWhatTheMapsHoldAsItWas)
{
    const std::vector<CoverSpread> all = {{&rifles, false}, {&guns, false}, {&mortars, false}, {&enemy, true}};
    const std::vector<CoverSpread> others = {{&rifles, false}, {&mortars, false}, {&enemy, true}};
    const std::int16_t fires[] = {400, 450, 500, 550};
    PlayMinute(all);
    PlayMinute(all);
    const auto spreadWithEachFire = [&](ScenSideIntel& intel) {
        Spread(intel, others);
        for (const std::int16_t fire : fires) {
            guns.values.antiPersonnel[1] = fire;
            Spread(intel, {{&guns, false}});
        }
    };
    spreadWithEachFire(*next);
    ScenSideIntel::Exchange(current, next);
    ScenSideIntel reference(kCells, kCells);
    spreadWithEachFire(reference);
    EXPECT_EQ(Cover(*current), Cover(reference));
    PlayMinute(all);
    PlayMinute(all);
}
} // namespace
