#include "map/MapTerrainCsv.h"

#include "map/Map.h"
#include "map/MapRegionLayer.h"
#include "map/TerrainTypeDefaults.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformFileReadBuffer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <istream>
#include <limits>
#include <map>
#include <ostream>
#include <sstream>
#include <system_error>

namespace
{
// The two movement types the file carries; the others stay as they are.
constexpr int kCsvFootMovement = 1;
constexpr int kCsvWheeledMovement = 5;

// Element of the numbers (field 1 onward) where each group starts.
constexpr std::size_t kHeightNumber = 0;
constexpr std::size_t kFirstEffectNumber = 1;

// Region layers by name; the first layer of a name wins, as in the tree order.
using LayerTable = std::map<std::string, MapRegionLayer*, std::less<>>;

void WriteLine(std::ostream& out, const std::string& line)
{
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out << std::endl;
}

void AppendInteger(std::string& line, std::int32_t value)
{
    std::array<char, 16> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    line.append(text.data(), result.ptr);
}

// The thirteen effect columns after the height, shared by the map and its
// layers, which name their accessors alike.
template <class Owner>
void AppendEffects(std::string& line, const Owner& owner)
{
    std::array<CPodFloat, MapTerrainCsv::kNumberCount - 1> effects{};
    effects[0] = owner.GetHitEffect(0);
    effects[1] = owner.GetHitEffect(1);
    effects[2] = owner.GetMoveEffect(kCsvWheeledMovement);
    effects[3] = owner.GetMoveEffect(kCsvFootMovement);
    for (std::size_t column = 0; column < TerrainTypeDefaults::kVisSlotOfColumn.size(); ++column)
        effects[4 + column] = owner.GetVisEffect(TerrainTypeDefaults::kVisSlotOfColumn[column]);
    for (const CPodFloat effect : effects) {
        line += ',';
        line += MapTerrainCsv::FormatAttribute(effect);
    }
}

template <class Owner>
void SetEffects(Owner& owner, const std::vector<float>& numbers)
{
    auto effect = [&numbers](std::size_t column) {
        return MapTerrainCsv::ToAttribute(numbers[kFirstEffectNumber + column]);
    };
    owner.SetHitEffect(0, effect(0));
    owner.SetHitEffect(1, effect(1));
    owner.SetMoveEffect(kCsvWheeledMovement, effect(2));
    owner.SetMoveEffect(kCsvFootMovement, effect(3));
    for (std::size_t column = 0; column < TerrainTypeDefaults::kVisSlotOfColumn.size(); ++column)
        owner.SetVisEffect(TerrainTypeDefaults::kVisSlotOfColumn[column], effect(4 + column));
}

// Calls the visitor with every region layer one level below the map's
// groups, in tree order. Children that are not containers hold no layers;
// missing children (a damaged file) are passed over.
template <class Visitor>
void ForEachRegionLayer(const Map& map, Visitor&& visit)
{
    for (std::size_t i = 0; i < map.GetChildCount(); ++i) {
        const auto* group = dynamic_cast<const MapContainer*>(map.GetChild(i));
        if (group == nullptr)
            continue;
        for (std::size_t j = 0; j < group->GetChildCount(); ++j) {
            if (auto* layer = dynamic_cast<MapRegionLayer*>(group->GetChild(j)))
                visit(*layer);
        }
    }
}

bool IsRemovedSpace(char c)
{
    return c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The characters the last getline left in the buffer: without the line feed
// it consumed, with everything of a line it had to cut.
std::size_t LengthOfLastLine(const std::istream& in)
{
    const auto extracted = static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0));
    if (in.fail() || in.eof() || extracted == 0)
        return std::min(extracted, MapTerrainCsv::kLongestLine);
    return extracted - 1;
}

void ApplyRow(Map& map, const LayerTable& layers, std::string_view line)
{
    const std::vector<std::string> fields = MapTerrainCsv::SplitLine(line);
    MapRegionLayer* layer = nullptr;
    const bool isBase = fields[0] == MapTerrainCsv::kBaseRowName;
    if (!isBase) {
        const auto found = layers.find(fields[0]);
        if (found == layers.end())
            return;
        layer = found->second;
    }
    if (fields.size() < static_cast<std::size_t>(MapTerrainCsv::kFieldCount))
        return;
    // Only the columns the file defines need be numbers; anything after them
    // is left alone.
    std::vector<float> numbers;
    numbers.reserve(MapTerrainCsv::kNumberCount);
    for (std::size_t i = 1; i < static_cast<std::size_t>(MapTerrainCsv::kFieldCount); ++i) {
        const std::optional<float> number = MapTerrainCsv::ParseNumber(fields[i]);
        if (!number)
            return;
        numbers.push_back(*number);
    }
    if (isBase)
        MapTerrainCsv::ReadBaseCsvRow(map, numbers);
    else
        MapTerrainCsv::ReadCsvRow(*layer, numbers);
}
} // namespace

bool MapTerrainCsv::Write(const Map& map, std::ostream& out)
{
    WriteLine(out, kHeader);
    WriteBaseCsvRow(map, out);
    ForEachRegionLayer(map, [&out](const MapRegionLayer& layer) { WriteCsvRow(layer, out); });
    return static_cast<bool>(out);
}

void MapTerrainCsv::WriteBaseCsvRow(const Map& map, std::ostream& out)
{
    std::string line = kBaseRowName;
    line += ",0";
    AppendEffects(line, map);
    WriteLine(out, line);
}

void MapTerrainCsv::WriteCsvRow(const MapRegionLayer& layer, std::ostream& out)
{
    std::string line = layer.GetName();
    line += ',';
    AppendInteger(line, layer.GetHeight());
    AppendEffects(line, layer);
    WriteLine(out, line);
}

void MapTerrainCsv::Read(Map& map, std::istream& in)
{
    LayerTable layers;
    ForEachRegionLayer(map, [&layers](MapRegionLayer& layer) { layers.emplace(layer.GetName(), &layer); });

    std::array<char, kLongestLine + 1> buffer{};
    bool isHeader = true;
    for (;;) {
        in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        const std::string_view line(buffer.data(), LengthOfLastLine(in));
        // A cut line is still used; the failed stream then ends the reading.
        const bool ended = in.fail();
        if (isHeader)
            isHeader = false;
        else if (!line.empty())
            ApplyRow(map, layers, line);
        if (ended)
            break;
    }
}

bool MapTerrainCsv::ReadFile(Map& map, const std::filesystem::path& path)
{
    // Only a regular file: a FIFO chosen by mistake must not hang the editor.
    std::error_code error;
    PlatformFile file = PlatformFile::OpenRegular(path.string(), false, error);
    if (!file.IsOpen())
        return false;
    PlatformFileReadBuffer buffer(file);
    std::istream in(&buffer);
    Read(map, in);
    return !in.bad() && !buffer.HasFailed();
}

bool MapTerrainCsv::WriteFile(const Map& map, const std::filesystem::path& path)
{
    std::ostringstream text;
    if (!Write(map, text))
        return false;
    const std::string bytes = text.str();
    const std::string target = path.string();
    std::string temporary;
    std::error_code error;
    PlatformFile out = PlatformFile::CreateTemporaryBeside(target, temporary, error);
    if (!out.IsOpen())
        return false;
    if (out.WriteAll(bytes.data(), bytes.size(), error) && PlatformFile::Replace(out, temporary, target, error))
        return true;
    out.Close();
    std::filesystem::remove(temporary, error);
    return false;
}

bool MapTerrainCsv::ReadBaseCsvRow(Map& map, const std::vector<float>& numbers)
{
    if (numbers.size() < static_cast<std::size_t>(kNumberCount))
        return false;
    // The base row's height column is only there to keep the columns aligned.
    SetEffects(map, numbers);
    return true;
}

bool MapTerrainCsv::ReadCsvRow(MapRegionLayer& layer, const std::vector<float>& numbers)
{
    if (numbers.size() < static_cast<std::size_t>(kNumberCount))
        return false;
    layer.SetHeight(ToHeight(numbers[kHeightNumber]));
    SetEffects(layer, numbers);
    return true;
}

std::string MapTerrainCsv::FormatAttribute(CPodFloat value)
{
    // to_chars never consults the locale, unlike printf and the streams.
    std::array<char, 32> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value.ToFloat(), std::chars_format::general, 6);
    return std::string(text.data(), result.ptr);
}

std::vector<std::string> MapTerrainCsv::SplitLine(std::string_view line)
{
    std::vector<std::string> fields(1);
    for (const char c : line) {
        if (c == ',')
            fields.emplace_back();
        else if (!IsRemovedSpace(c))
            fields.back() += c;
    }
    return fields;
}

std::optional<float> MapTerrainCsv::ParseNumber(std::string_view field)
{
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return std::nullopt;
    field = field.substr(first, field.find_last_not_of(' ') - first + 1);
    // from_chars takes a minus sign only.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-')
        field.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(field.data(), field.data() + field.size(), value, std::chars_format::general);
    if (result.ec != std::errc() || result.ptr != field.data() + field.size() || !std::isfinite(value))
        return std::nullopt;
    // Narrowed as a float would be, but never beyond a float's range.
    constexpr double kGreatestFloat = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(value, -kGreatestFloat, kGreatestFloat));
}

CPodFloat MapTerrainCsv::ToAttribute(float value)
{
    // Non-negative values convert exactly as a decimal converts to a
    // fixed-point number; negative ones mirror that, so that every value
    // written reads back as itself rather than one step toward zero.
    constexpr double kLeastRaw = std::numeric_limits<std::int32_t>::min();
    constexpr double kGreatestRaw = std::numeric_limits<std::int32_t>::max();
    const double scaled = std::clamp(static_cast<double>(value) * CPodFloat::kOne, kLeastRaw, kGreatestRaw);
    const double rounded = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    return CPodFloat::FromRaw(static_cast<std::int32_t>(rounded));
}

std::int32_t MapTerrainCsv::ToHeight(float value)
{
    constexpr float kBeyondGreatest = 2147483648.0F;
    if (value >= kBeyondGreatest)
        return std::numeric_limits<std::int32_t>::max();
    if (value <= -kBeyondGreatest)
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(value);
}
