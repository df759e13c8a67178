#pragma once

#include "pod/CPodFloat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Map;
class MapRegionLayer;

// The terrain attributes of a map as comma-separated text, for editing in a
// spreadsheet: a header line, the "Base" row of the map's own attributes and
// one row per region layer, each with its height and thirteen effects.
// Numbers are written and read with a decimal point whatever the locale, so a
// file travels between machines unchanged.
class MapTerrainCsv
{
public:
    static constexpr int kFieldCount = 15;
    // Height and the thirteen effects after the name.
    static constexpr int kNumberCount = kFieldCount - 1;
    // Longer lines are cut here and end the reading.
    static constexpr std::size_t kLongestLine = 4094;
    static constexpr const char* kBaseRowName = "Base";
    static constexpr const char* kHeader =
        "Name,Height,HitEffDirectFire,HitEffAreaFire,MoveEffectMotorised,MoveEffectNonMotorised,"
        "VisEffectPersDeployed,VisEffectVehicleDeployed,VisEffectGunsDeployed,VisEffectPersMoving,"
        "VisEffectVehicleMoving,VisEffectGunsMoving,VisEffectPersFiring,VisEffectVehicleFiring,VisEffectGunsFiring";

    // The whole file; false when the stream failed.
    static bool Write(const Map& map, std::ostream& out);
    // Sets the attributes of the rows naming "Base" or a region layer of the
    // map. Rows naming nothing, with fewer than fourteen numbers or with a
    // field that is not a number are passed over; nothing is reported.
    static void Read(Map& map, std::istream& in);

    // The chosen file, read as a whole; false when it cannot be opened.
    static bool ReadFile(Map& map, const std::filesystem::path& path);
    // Written beside the chosen file first and moved over it only when
    // complete, so a failed write leaves the old file as it was.
    static bool WriteFile(const Map& map, const std::filesystem::path& path);

    static void WriteBaseCsvRow(const Map& map, std::ostream& out);
    static void WriteCsvRow(const MapRegionLayer& layer, std::ostream& out);
    // The numbers are fields 1 to 14 in order (the height first). Fewer than
    // fourteen set nothing and give false.
    static bool ReadBaseCsvRow(Map& map, const std::vector<float>& numbers);
    static bool ReadCsvRow(MapRegionLayer& layer, const std::vector<float>& numbers);

    // Six significant digits, fixed or exponent form whichever is shorter
    // (1 for 1.0, 0.409912 for raw 1679), always with a decimal point.
    static std::string FormatAttribute(CPodFloat value);
    // The fields of a line: the text between commas, empty ones included,
    // with tabs, carriage returns, vertical tabs and form feeds removed.
    static std::vector<std::string> SplitLine(std::string_view line);
    // A decimal number with optional blanks around it; nothing for any other
    // text, and for infinities and values beyond a double.
    static std::optional<float> ParseNumber(std::string_view field);
    // Rounded to the nearest fixed-point value; values beyond its range are
    // clamped instead of wrapping round to the other sign.
    static CPodFloat ToAttribute(float value);
    // Cut toward zero; clamped to the int32 range.
    static std::int32_t ToHeight(float value);
};
