/*
 * Checks the terrain CSV of a map: a header line, a base row for the map's own effects and one row
 * for each region layer, with a name, a height and thirteen effects. Most tests build a full
 * default map, change some values, pass the text through the WriteCsv and ReadCsv helpers and look
 * at the map or the text afterwards. Others call the building blocks directly: formatting, number
 * parsing, line splitting, conversion to stored values and file access. Attributes are fixed-point
 * numbers whose raw value 4096 stands for 1, so many expectations are given as raw integers. The
 * locale tests change state of the whole process and must put it back before they end.
 */
#include "MapTestSupport.h"

#include "map/Map.h"
#include "map/MapAreaLayer.h"
#include "map/MapBuilder.h"
#include "map/MapLayerCodes.h"
#include "map/MapLineLayer.h"
#include "map/MapRegionLayer.h"
#include "map/MapTerrainCsv.h"
#include "pod/CPodPtr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <limits>
#include <locale>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

namespace
{
constexpr std::int32_t kLightWoods = 12;
constexpr std::int32_t kWoods = 13;
constexpr std::int32_t kRailLine = 52;
// The two ends of the raw range, which double as the saturated heights, since a height is an int32
// too.
constexpr std::int32_t kGreatestRaw = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kLeastRaw = std::numeric_limits<std::int32_t>::min();

const std::string kHeaderLine = std::string(MapTerrainCsv::kHeader) + "\n";

// The thirteen effect columns of a row, all the same value.
std::string Effects(const std::string& value)
{
    // Each column brings its own leading comma, so the result is appended directly after a height.
    // For "0.5" a column is four characters, so substr(4) drops one column, and substr(5) also
    // drops the comma of the next.
    std::string text;
    for (int i = 0; i < MapTerrainCsv::kNumberCount - 1; ++i)
        text += "," + value;
    return text;
}

std::string WriteCsv(const Map& map)
{
    // The stream is created here, so it takes the global C++ locale in force at the time of the
    // call. The locale test relies on that.
    std::ostringstream out;
    EXPECT_TRUE(map.WriteTerrainCsv(out));
    return out.str();
}

void ReadCsv(Map& map, const std::string& text)
{
    // Like the output stream in WriteCsv, this one picks up the current global locale.
    std::istringstream in(text);
    map.ReadTerrainCsv(in);
}

// The thirteen effects of the file's columns and the four movement types
// and visibility slot the file leaves out.
template <class Owner>
struct Effects13
{
    // Lists the effects in column order, which is not index order. Movement type 5 comes before
    // type 1, and visibility slots 0 to 8 go in steps of three: 0, 3, 6, then 1, 4, 7, then 2, 5,
    // 8. A change to the column order of the file has to be repeated here.
    static std::array<CPodFloat, 13> InFile(const Owner& owner)
    {
        return {owner.GetHitEffect(0),  owner.GetHitEffect(1),  owner.GetMoveEffect(5), owner.GetMoveEffect(1),
                owner.GetVisEffect(0),  owner.GetVisEffect(3),  owner.GetVisEffect(6),  owner.GetVisEffect(1),
                owner.GetVisEffect(4),  owner.GetVisEffect(7),  owner.GetVisEffect(2),  owner.GetVisEffect(5),
                owner.GetVisEffect(8)};
    }
    // Complements InFile: together they cover two hit effects, six movement types and ten
    // visibility slots. Reading a file must leave these five as they were.
    static std::array<CPodFloat, 5> NotInFile(const Owner& owner)
    {
        return {owner.GetMoveEffect(0), owner.GetMoveEffect(2), owner.GetMoveEffect(3), owner.GetMoveEffect(4),
                owner.GetVisEffect(9)};
    }
};

// A new map with its whole default tree.
class NewMapTest : public ::testing::Test
{
protected:
    // Returns a reference and therefore cannot use ASSERT, which needs a void function. The
    // exception fails the test instead, both when the code has no layer and when its layer is not
    // a region layer.
    MapRegionLayer& Layer(std::int32_t code)
    {
        auto* layer = dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(code));
        if (layer == nullptr)
            throw std::runtime_error("no region layer of code " + std::to_string(code));
        return *layer;
    }

    // Must stay declared before map, whose initialiser already uses its address; members are
    // initialised in declaration order.
    MapTestDatabase database;
    Map* map = MapBuilder(&database).BuildNewMap(100, 0);
};

// Sets a locale for the whole process and puts the old one back.
class GlobalLocale
{
public:
    // std::locale::global returns the locale it replaces, so setting the new one and saving the
    // old one is a single step. The destructor restores it even when a failed ASSERT leaves the
    // test early.
    explicit GlobalLocale(const std::locale& locale) : m_previous(std::locale::global(locale)) {}
    ~GlobalLocale() { std::locale::global(m_previous); }
    // A copy would restore the old locale a second time, possibly in the middle of another test.
    GlobalLocale(const GlobalLocale&) = delete;
    GlobalLocale& operator=(const GlobalLocale&) = delete;

private:
    std::locale m_previous;
};

// Decimal comma and dotted thousands, as many European users have.
class CommaDecimals : public std::numpunct<char>
{
protected:
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // The last group size repeats, so digits are grouped in threes all the way: 12345 prints as
    // 12.345.
    std::string do_grouping() const override { return "\3"; }
};
} // namespace

TEST(MapTerrainCsvTest, FormatsAttributesWithSixSignificantDigits)
{
    struct Case
    {
        std::int32_t raw;
        const char* text;
    };
    // The texts are raw / 4096 rounded to six significant digits, without trailing zeros. For
    // example 4710 / 4096 = 1.14990..., printed as 1.1499, and 123456.25 loses its fraction. The
    // greatest raw value is just under 524288 and rounds up to it; ToAttribute saturates, so that
    // text still reads back as the same raw value.
    const Case cases[] = {
        {4096, "1"},
        {1679, "0.409912"},
        {-1679, "-0.409912"},
        {0, "0"},
        {2048, "0.5"},
        {4710, "1.1499"},
        {1, "0.000244141"},
        {4096 * 12345 + 2048, "12345.5"},
        {4096 * 123456 + 1024, "123456"},
        {kGreatestRaw, "524288"},
        {kLeastRaw, "-524288"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(MapTerrainCsv::FormatAttribute(CPodFloat::FromRaw(c.raw)), c.text);
    }
}

TEST(MapTerrainCsvTest, WritesTheHeaderTheBaseRowAndOneRowPerRegionLayer)
{
    MapTestDatabase database;
    CPodPtr<Map> map;
    ASSERT_NE(map.CreateObject(), nullptr);
    map->SetObjectID(MapBuilder::kNewMapObjectID);
    database.AddObject(map.Get());
    SetDefaultMapFactors(*map);
    MapBuilder builder(&database, map.Get());
    ASSERT_NE(builder.AddVegetationContainer(), nullptr);
    ASSERT_NE(builder.AddVegetationLayer(kWoods), nullptr);

    // The vegetation container yields no row of its own. The values show the fixed-point steps: a
    // stored 1229 prints as 0.300049 and a stored 1638 as 0.399902.
    EXPECT_EQ(WriteCsv(*map), kHeaderLine + "Base,0,1,1,0.280029,0.5,0,0,0,0,0,0,0,0,0\n"
                                  "Woods,10,0.409912,1.1499,0.0400391,0.300049,0.5,0.5,0.5,0.5,0.399902,0.399902,"
                                  "0.5,0.399902,0.399902\n");
}

TEST_F(NewMapTest, WritesEveryRegionLayerAndNothingElse)
{
    // The name is what stands before the first comma, so the header contributes "Name" as the
    // first entry.
    std::istringstream lines(WriteCsv(*map));
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line.substr(0, line.find(',')));
    // Area and line layers only: no groups, altitude or text layers.
    const std::vector<std::string> expected = {
        "Name", "Base", "Polder", "Broken", "Marsh", "AirField", "Beach", "Lake", "Major River", "Light Woods", "Woods",
        "Heide", "Orchard", "City", "Town", "Village", "Factory", "Industrial", "Minor River", "Stream", "Rail",
        "Rail Bridge", "Highway", "Road", "Minor Road", "Track", "Hvy Bridge", "Med Bridge", "Lt Bridge", "Ferry",
        "Crossing Point", "Fort", "Dike"};
    // The order is the builder's tree order, tested with the builder.
    std::vector<std::string> sortedNames(names.begin() + 2, names.end());
    // Sorting both lists keeps duplicates, so a layer written twice fails the comparison just as
    // an absent one does.
    std::vector<std::string> sortedExpected(expected.begin() + 2, expected.end());
    std::sort(sortedNames.begin(), sortedNames.end());
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(names[0], "Name");
    EXPECT_EQ(names[1], "Base");
    EXPECT_EQ(sortedNames, sortedExpected);
}

TEST_F(NewMapTest, WritesWithADecimalPointWhateverTheStreamLocale)
{
    // A five-digit height would show a thousands separator if the stream's locale were used, and a
    // decimal comma would split an effect into two columns.
    Layer(kWoods).SetHeight(12345);
    const std::string plain = WriteCsv(*map);
    // The locale object owns the facet and deletes it, so the bare new does not leak. A locale
    // combined from a facet this way has no name, and setting it globally leaves the C locale
    // alone; the next test covers that one.
    const GlobalLocale comma(std::locale(std::locale::classic(), new CommaDecimals));
    std::ostringstream out;
    ASSERT_EQ(out.getloc().name(), std::locale().name());
    out << 0.5 << ' ' << 12345;
    ASSERT_EQ(out.str(), "0,5 12.345") << "the stream did not take up the comma locale";
    EXPECT_EQ(WriteCsv(*map), plain);
    EXPECT_NE(plain.find("\nWoods,12345,0.409912,"), std::string::npos);

    // And such a file reads back through a stream of that locale.
    Layer(kWoods).SetHeight(1);
    // Height and effect are moved off their written values first, so 12345 and 1679 can only come
    // from the text. 0.409912 x 4096 is 1678.9996, which has to be rounded, not cut, to give 1679
    // again.
    Layer(kWoods).SetHitEffect(0, CPodFloat());
    ReadCsv(*map, plain);
    EXPECT_EQ(Layer(kWoods).GetHeight(), 12345);
    EXPECT_EQ(Layer(kWoods).GetHitEffect(0).GetRaw(), 1679);
}

TEST_F(NewMapTest, WritesWithADecimalPointWhateverTheCLocale)
{
    const char* found = nullptr;
    // Installed locales differ between systems, so the first name that setlocale accepts is used.
    // This affects C functions such as snprintf and strtod, not the C++ streams' global locale.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "nl_NL.UTF-8", "ru_RU.UTF-8"}) {
        if (std::setlocale(LC_ALL, name) != nullptr) {
            found = name;
            break;
        }
    }
    if (found == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed; the stream locale test covers the formatting";
    // Records how the C library prints 0.5 under the chosen locale. Without a comma here the test
    // would prove nothing.
    char probe[16];
    std::snprintf(probe, sizeof probe, "%g", 0.5);
    const std::string probeText = probe;
    const std::string written = WriteCsv(*map);
    Layer(kWoods).SetHitEffect(0, CPodFloat());
    ReadCsv(*map, written);
    // The C locale is restored before the first ASSERT, because a failing ASSERT returns at once
    // and would leave later tests running with a decimal comma.
    std::setlocale(LC_ALL, "C");
    ASSERT_EQ(probeText, "0,5") << found;
    EXPECT_NE(written.find("\nWoods,10,0.409912,1.1499,"), std::string::npos);
    EXPECT_EQ(Layer(kWoods).GetHitEffect(0).GetRaw(), 1679);
}

TEST_F(NewMapTest, RoundTripReproducesEveryAttributeInTheFile)
{
    // Values across the range the six digits carry exactly, negatives too.
    std::int32_t next = 12345;
    // A small repeatable generator: every call advances next, so the values vary but are the same
    // on each run. Results lie from -204800 to 204799, which as attributes is -50 to just under
    // 50. There six digits are off by at most 0.00005, less than half a raw step (1/8192, about
    // 0.00012), so rounding restores the exact raw value. From 100 upwards that would no longer
    // hold.
    auto nextRaw = [&next] {
        // The product can exceed 32 bits, hence the 64-bit multiplication before the remainder is
        // taken.
        next = static_cast<std::int32_t>((static_cast<std::int64_t>(next) * 48271) % 2147483647);
        return next % (100 * CPodFloat::kOne) - 50 * CPodFloat::kOne;
    };
    std::vector<MapRegionLayer*> layers;
    // Codes without a layer and layers of other kinds both give a null cast and are left out.
    for (std::int32_t code = 0; code < MapLayerCodes::kCount; ++code) {
        if (auto* layer = dynamic_cast<MapRegionLayer*>(map->GetLayerByCode(code)))
            layers.push_back(layer);
    }
    ASSERT_EQ(layers.size(), 31U);
    for (MapRegionLayer* layer : layers) {
        // Here the number serves as a plain height; with at most six digits it survives the text
        // and the float unchanged.
        layer->SetHeight(nextRaw());
        for (int index = 0; index < MapRegionLayer::kAttributeCount; ++index)
            layer->SetAttribute(index, CPodFloat::FromRaw(nextRaw()));
    }
    // The effects the file leaves out are changed too. If reading carried them over by mistake,
    // the other map would differ from its defaults.
    for (int index = 0; index < Map::kHitEffectCount; ++index)
        map->SetHitEffect(index, CPodFloat::FromRaw(nextRaw()));
    for (int type = 0; type < Map::kMoveEffectCount; ++type)
        map->SetMoveEffect(type, CPodFloat::FromRaw(nextRaw()));
    for (int slot = 0; slot < Map::kVisEffectCount; ++slot)
        map->SetVisEffect(slot, CPodFloat::FromRaw(nextRaw()));
    const std::string written = WriteCsv(*map);

    MapTestDatabase otherDatabase;
    Map* other = MapBuilder(&otherDatabase).BuildNewMap(100, 0);
    ASSERT_NE(other, nullptr);
    // Taken before reading, as the reference for what the base row must not touch.
    const auto untouchedBase = Effects13<Map>::NotInFile(*other);
    ReadCsv(*other, written);
    EXPECT_EQ(Effects13<Map>::InFile(*other), Effects13<Map>::InFile(*map));
    EXPECT_EQ(Effects13<Map>::NotInFile(*other), untouchedBase);
    for (MapRegionLayer* layer : layers) {
        SCOPED_TRACE(layer->GetName());
        auto* read = dynamic_cast<MapRegionLayer*>(other->GetLayerByCode(layer->GetLayerCode()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetHeight(), layer->GetHeight());
        EXPECT_EQ(Effects13<MapRegionLayer>::InFile(*read), Effects13<MapRegionLayer>::InFile(*layer));
        // Left as the new map made them.
        EXPECT_EQ(read->GetMoveEffect(0), CPodFloat(1));
        EXPECT_EQ(read->GetVisEffect(9), CPodFloat());
    }
    // Comparing the full text also covers names and row order, which the checks by layer code do
    // not.
    EXPECT_EQ(WriteCsv(*other), written);
}

TEST_F(NewMapTest, ReadingAppliesTheRowsItRecognises)
{
    struct Case
    {
        const char* name;
        std::string rows;
        std::int32_t code;
        std::int32_t height;
        std::int32_t hitEffect0Raw;
    };
    // The default first hit effect of Woods. Rows that are applied put 2048 or a saturated value
    // there, so this field tells whether the row was used.
    const std::int32_t woodsHit = 1679;
    const std::int32_t half = 2048;
    const std::string halves = Effects("0.5");
    // A fifteenth number of 5000 digits. It stands after the fourteen needed ones, so cutting the
    // line inside it leaves the row usable.
    const std::string longTail = "," + std::string(5000, '7');
    // A row needs a name and fourteen numbers, and is applied as a whole or not at all. The
    // rejected rows keep the right number of fields except for the short one, so each fails for
    // the reason it is named after. Blanks around numbers are accepted, but a blank before a name
    // is part of it, and " Light Woods" matches no layer.
    const Case cases[] = {
        {"height cut toward zero", "Woods,12.9" + halves + "\n", kWoods, 12, half},
        {"negative height cut toward zero", "Woods,-3.7" + halves + "\n", kWoods, -3, half},
        {"blank before the name", " Light Woods,5" + halves + "\n", kLightWoods, 6, 3318},
        {"tab after the name", "Light Woods\t,5" + halves + "\n", kLightWoods, 5, half},
        {"carriage returns", "Woods,4" + halves + "\r\n", kWoods, 4, half},
        {"blanks around numbers", "Woods, 4 , +0.5 " + Effects(" 0.5") + "\n", kWoods, 4, half},
        {"exponent form", "Woods,4e1,5e-1" + Effects("0.5").substr(4) + "\n", kWoods, 40, half},
        {"last line without a line feed", "Woods,4" + halves, kWoods, 4, half},
        {"empty lines skipped", "\n\nWoods,4" + halves + "\n\n", kWoods, 4, half},
        {"more fields than columns", "Woods,4" + halves + ",x,\n", kWoods, 4, half},
        {"the line layer of a shared name", "Rail,7" + halves + "\n", kRailLine, 7, half},
        {"height beyond int32", "Woods,1e30" + halves + "\n", kWoods, kGreatestRaw, half},
        {"height below int32", "Woods,-1e30" + halves + "\n", kWoods, kLeastRaw, half},
        {"effect beyond the fixed-point range", "Woods,4" + Effects("1e30") + "\n", kWoods, 4, kGreatestRaw},
        {"effect below the fixed-point range", "Woods,4" + Effects("-1e30") + "\n", kWoods, 4, kLeastRaw},
        // Rows passed over: the layer keeps its defaults.
        {"short row", "Woods,4" + Effects("0.5").substr(4) + "\n", kWoods, 10, woodsHit},
        {"empty number", "Woods,4,," + Effects("0.5").substr(5) + "\n", kWoods, 10, woodsHit},
        {"text for a number", "Woods,four" + halves + "\n", kWoods, 10, woodsHit},
        {"trailing text", "Woods,4" + Effects("0.5x") + "\n", kWoods, 10, woodsHit},
        {"infinity", "Woods,inf" + halves + "\n", kWoods, 10, woodsHit},
        {"not a number", "Woods,4,nan" + Effects("0.5").substr(4) + "\n", kWoods, 10, woodsHit},
        {"beyond a double", "Woods,1e400" + halves + "\n", kWoods, 10, woodsHit},
        {"hexadecimal", "Woods,0x10" + halves + "\n", kWoods, 10, woodsHit},
        {"name in other case", "woods,4" + halves + "\n", kWoods, 10, woodsHit},
        {"unknown name", "Forest,4" + halves + "\n", kWoods, 10, woodsHit},
        // A line too long for the buffer is used as far as it goes and ends the reading.
        {"long line is cut and used", "Woods,4" + halves + longTail + "\nLight Woods,5" + halves + "\n", kWoods, 4,
         half},
        {"nothing after a long line", "Woods,4" + halves + longTail + "\nLight Woods,5" + halves + "\n", kLightWoods, 6,
         3318},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a new map; otherwise values applied by one row would hide that a
        // later row was passed over.
        MapTestDatabase freshDatabase;
        Map* fresh = MapBuilder(&freshDatabase).BuildNewMap(100, 0);
        ASSERT_NE(fresh, nullptr);
        ReadCsv(*fresh, kHeaderLine + c.rows);
        auto* layer = dynamic_cast<MapRegionLayer*>(fresh->GetLayerByCode(c.code));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetHeight(), c.height);
        EXPECT_EQ(layer->GetHitEffect(0).GetRaw(), c.hitEffect0Raw);
    }
}

TEST_F(NewMapTest, ALineOfExactlyTheLongestLengthIsNotCut)
{
    std::string row = "Woods,4" + Effects("0.5") + ",";
    // The row so far takes 60 characters, and the filler brings it to the limit as an extra field
    // that is ignored. The limit does not count the line feed. Since a cut line ends the reading,
    // the Light Woods row after it shows that nothing was cut.
    row += std::string(MapTerrainCsv::kLongestLine - row.size(), 'x');
    ASSERT_EQ(row.size(), MapTerrainCsv::kLongestLine);
    ReadCsv(*map, kHeaderLine + row + "\nLight Woods,5" + Effects("0.5") + "\n");
    EXPECT_EQ(Layer(kWoods).GetHeight(), 4);
    EXPECT_EQ(Layer(kLightWoods).GetHeight(), 5);
}

TEST_F(NewMapTest, TheFirstLineIsTakenAsTheHeaderWhateverItHolds)
{
    // The first line is a valid Woods row, yet it is skipped without being looked at. A file
    // without a header therefore loses its first row.
    ReadCsv(*map, "Woods,4" + Effects("0.5") + "\nLight Woods,5" + Effects("0.5") + "\n");
    EXPECT_EQ(Layer(kWoods).GetHeight(), 10);
    EXPECT_EQ(Layer(kLightWoods).GetHeight(), 5);
}

TEST_F(NewMapTest, TheBaseRowSetsTheMapsEffectsAndIgnoresItsHeight)
{
    const std::string written = WriteCsv(*map);
    std::string rows = "Base,99";
    // Gives the columns 1.5, 2.5 and so on up to 13.5. All differ, so two swapped columns would be
    // noticed, and halves are exact in fixed point.
    for (int column = 0; column < MapTerrainCsv::kNumberCount - 1; ++column)
        rows += "," + std::to_string(column + 1) + ".5";
    ReadCsv(*map, kHeaderLine + rows + "\n");
    std::array<CPodFloat, 13> expected{};
    for (std::size_t column = 0; column < expected.size(); ++column)
        expected[column] = CPodFloat(static_cast<double>(column) + 1.5);
    EXPECT_EQ(Effects13<Map>::InFile(*map), expected);
    EXPECT_EQ(map->GetMoveEffect(0), CPodFloat(0.5));
    EXPECT_EQ(map->GetVisEffect(9), CPodFloat());
    // Neither the base row nor any layer took the row's height.
    const std::string after = WriteCsv(*map);
    // The 99 from the row is gone: the base row is written with height 0.
    EXPECT_NE(after.find("\nBase,0,1.5,2.5,"), std::string::npos);
    EXPECT_EQ(after.substr(after.find("\nPolder")), written.substr(written.find("\nPolder")));
}

TEST_F(NewMapTest, AHeaderOnlyFileChangesNothing)
{
    const std::string written = WriteCsv(*map);
    // The count must stay the same as well, so reading a file without rows does not mark the map
    // as changed.
    const std::int32_t modifications = map->GetModificationCount();
    ReadCsv(*map, kHeaderLine);
    ReadCsv(*map, "");
    EXPECT_EQ(WriteCsv(*map), written);
    EXPECT_EQ(map->GetModificationCount(), modifications);
}

TEST_F(NewMapTest, TheFirstLayerOfADuplicatedNameTakesTheRow)
{
    // Two layers now share the name. The row goes to the one of code 12 alone and is not applied
    // to both.
    Layer(kWoods).SetName("Light Woods");
    ReadCsv(*map, kHeaderLine + "Light Woods,3" + Effects("0.5") + "\n");
    EXPECT_EQ(Layer(kLightWoods).GetHeight(), 3);
    EXPECT_EQ(Layer(kWoods).GetHeight(), 10);
}

TEST_F(NewMapTest, ReadingMarksTheChangedObjectsModified)
{
    const std::int32_t mapModifications = map->GetModificationCount();
    const std::int32_t woodsModifications = Layer(kWoods).GetModificationCount();
    ReadCsv(*map, kHeaderLine + "Base,0" + Effects("0.5") + "\nWoods,4" + Effects("0.5") + "\n");
    // Only a change is asked for, not a certain number, as one row sets many values.
    EXPECT_NE(map->GetModificationCount(), mapModifications);
    EXPECT_NE(Layer(kWoods).GetModificationCount(), woodsModifications);
}

TEST(MapTerrainCsvTest, RowReadersRefuseTooFewNumbers)
{
    Map map;
    MapAreaLayer layer;
    // One number short: the height counts among the fourteen. The readers must refuse before
    // storing anything, so the effects checked below still have their initial 1.
    const std::vector<float> thirteen(MapTerrainCsv::kNumberCount - 1, 0.5F);
    EXPECT_FALSE(MapTerrainCsv::ReadBaseCsvRow(map, thirteen));
    EXPECT_FALSE(MapTerrainCsv::ReadCsvRow(layer, thirteen));
    EXPECT_EQ(map.GetHitEffect(0), CPodFloat(1));
    EXPECT_EQ(layer.GetHitEffect(0), CPodFloat(1));

    // The first number is the height, and 0.5 is cut to 0; the effects take 0.5 as it is.
    const std::vector<float> fourteen(MapTerrainCsv::kNumberCount, 0.5F);
    EXPECT_TRUE(MapTerrainCsv::ReadCsvRow(layer, fourteen));
    EXPECT_EQ(layer.GetHeight(), 0);
    EXPECT_EQ(layer.GetHitEffect(0), CPodFloat(0.5));
}

TEST(MapTerrainCsvTest, ConvertsNumbersToTheStoredForms)
{
    struct AttributeCase
    {
        float value;
        std::int32_t raw;
    };
    // Attributes are rounded to the nearest raw value, alike on both sides of zero: 0.3 x 4096 =
    // 1228.8 gives 1229. 524288 x 4096 is 2^31, one more than an int32 holds, and saturates,
    // whereas -524288 hits the least raw value exactly.
    const AttributeCase attributes[] = {
        {0.409912F, 1679}, {-0.409912F, -1679}, {0.3F, 1229},       {-0.3F, -1229},          {1.0F, 4096},
        {0.0F, 0},         {1e30F, kGreatestRaw}, {-1e30F, kLeastRaw}, {524288.0F, kGreatestRaw}, {-524288.0F, kLeastRaw},
    };
    for (const AttributeCase& c : attributes) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MapTerrainCsv::ToAttribute(c.value).GetRaw(), c.raw);
    }

    struct HeightCase
    {
        float value;
        std::int32_t height;
    };
    // Heights are cut toward zero instead of rounded. 2147483520 is the largest float below 2^31
    // and must pass unchanged; larger values are held at the int32 limits, since converting them
    // directly would be undefined.
    const HeightCase heights[] = {
        {12.9F, 12},         {-3.7F, -3}, {0.99F, 0}, {2147483520.0F, 2147483520}, {3e9F, kGreatestRaw},
        {-2147483648.0F, kLeastRaw}, {-3e9F, kLeastRaw},
    };
    for (const HeightCase& c : heights) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MapTerrainCsv::ToHeight(c.value), c.height);
    }
}

TEST(MapTerrainCsvTest, ParsesDecimalNumbersOnly)
{
    EXPECT_EQ(MapTerrainCsv::ParseNumber("0.5"), 0.5F);
    EXPECT_EQ(MapTerrainCsv::ParseNumber("  -2.25 "), -2.25F);
    EXPECT_EQ(MapTerrainCsv::ParseNumber("+3"), 3.0F);
    // A number that fits a double but not a float is held at the largest float. One that does not
    // even fit a double, such as 1e999 below, is refused.
    EXPECT_EQ(MapTerrainCsv::ParseNumber("1e50"), std::numeric_limits<float>::max());
    EXPECT_EQ(MapTerrainCsv::ParseNumber("-1e50"), -std::numeric_limits<float>::max());
    // The whole text must be one decimal number with at most one sign. Infinity, NaN and
    // hexadecimal are listed because the C library's strtod would accept them.
    for (const char* text : {"", " ", "+", "+-1", "--1", "1 2", "0,5", "1.5.2", "inf", "NaN", "0x1p3", "1e999"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(MapTerrainCsv::ParseNumber(text).has_value());
    }
}

TEST(MapTerrainCsvTest, SplitsAtEveryCommaAndDropsOtherWhiteSpace)
{
    // Tabs, carriage returns, vertical tabs and form feeds vanish, which is what lets lines ending
    // in CR LF be read. Blanks stay, because names such as "Light Woods" contain them.
    EXPECT_EQ(MapTerrainCsv::SplitLine("a b,\t1\r,,\v2\f"), (std::vector<std::string>{"a b", "1", "", "2"}));
    // There is always one field more than there are commas, so even an empty line gives one empty
    // field.
    EXPECT_EQ(MapTerrainCsv::SplitLine(","), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(MapTerrainCsv::SplitLine(""), (std::vector<std::string>{""}));
}

TEST_F(NewMapTest, FilesAreReadAndWrittenByTheChosenPath)
{
    MapTestFolder folder;
    const std::string path = folder.File("terrain.csv");
    {
        // The inner scope closes the stream, so the older content is on disk before WriteFile has
        // to replace it.
        std::ofstream old(path);
        old << "an older file\n";
    }
    Layer(kWoods).SetHeight(21);
    ASSERT_TRUE(MapTerrainCsv::WriteFile(*map, path));
    std::ifstream written(path);
    std::stringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), WriteCsv(*map));

    // Moved off 21 so that the next check can only pass through the file.
    Layer(kWoods).SetHeight(1);
    EXPECT_TRUE(MapTerrainCsv::ReadFile(*map, path));
    EXPECT_EQ(Layer(kWoods).GetHeight(), 21);

    EXPECT_FALSE(MapTerrainCsv::ReadFile(*map, folder.File("missing.csv")));
    // The parent folder does not exist; writing must fail and must not create it.
    EXPECT_FALSE(MapTerrainCsv::WriteFile(*map, folder.File("no folder/terrain.csv")));
    EXPECT_FALSE(std::filesystem::exists(folder.File("no folder")));
}

TEST_F(NewMapTest, AFifoOrFolderIsNotReadAndNothingBesideTheFileIsOverwrittenOrFollowed)
{
    MapTestFolder folder;
    const std::string fifo = folder.File("pipe.csv");
    // Opening a pipe for reading normally waits for a writer, and there is none here. ReadFile has
    // to return false instead of hanging.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(MapTerrainCsv::ReadFile(*map, fifo));
    std::filesystem::create_directory(folder.File("folder.csv"));
    EXPECT_FALSE(MapTerrainCsv::ReadFile(*map, folder.File("folder.csv")));

    const std::string path = folder.File("terrain.csv");
    {
        std::ofstream mine(folder.File("terrain.csv.new"));
        mine << "mine\n";
        std::ofstream outside(folder.File("outside.txt"));
        outside << "outside\n";
    }
    // Sets a link on a name a writer might pick for its temporary file. Writing through it would
    // change outside.txt, which is compared below together with the file ending in .new.
    ASSERT_EQ(symlink(folder.File("outside.txt").c_str(), folder.File("terrain.csv.tmp").c_str()), 0);
    ASSERT_TRUE(MapTerrainCsv::WriteFile(*map, path));
    const auto text = [](const std::string& file) {
        std::ifstream in(file);
        std::stringstream read;
        read << in.rdbuf();
        return read.str();
    };
    EXPECT_EQ(text(folder.File("terrain.csv.new")), "mine\n");
    EXPECT_EQ(text(folder.File("outside.txt")), "outside\n");
    EXPECT_EQ(text(path), WriteCsv(*map));
    // The two inputs, the three files beside, the written file; no temporary left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.File("")), {}), 6);
}
