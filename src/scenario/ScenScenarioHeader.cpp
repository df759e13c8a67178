/*
 * Converts a scenario header to and from a flat byte record kept as database meta-data, and
 * decides from its versions whether the program may play the scenario. The record starts with a
 * layout number; reading uses it to choose which optional fields to expect, while writing produces
 * the newest layout in full. Integers take four little-endian bytes and strings are a length
 * followed by raw bytes, so nothing marks a field's identity except its position. FromBytes and
 * ToBytes must therefore visit the fields in the same order.
 */
#include "scenario/ScenScenarioHeader.h"

#include "pod/CPodBlob.h"
#include "pod/CPodDatabase.h"

#include <cstdio>
#include <cstring>
#include <limits>

namespace
{
// Header layouts and what each added.
constexpr std::int32_t kScenHeaderTexts = 2;
constexpr std::int32_t kScenHeaderText1 = 3;
constexpr std::int32_t kScenHeaderHidden = 4;
constexpr std::int32_t kScenHeaderFileNames = 5;
constexpr std::int32_t kScenHeaderListFields = 6;

// Reads little-endian fields from the record; every read checks what is left.
class ScenHeaderReader
{
public:
    ScenHeaderReader(const std::uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

    // Assembles the value from the highest byte down: 2C 01 00 00 becomes 0x12C, which is 300. On
    // failure neither the value nor the position changes.
    bool Int32(std::int32_t& value)
    {
        // The position never passes the size, so this unsigned subtraction cannot wrap.
        if (m_size - m_position < 4)
            return false;
        std::uint32_t raw = 0;
        for (int i = 3; i >= 0; --i)
            raw = (raw << 8) | m_bytes[m_position + static_cast<std::size_t>(i)];
        m_position += 4;
        value = static_cast<std::int32_t>(raw);
        return true;
    }
    bool String(std::string& value)
    {
        std::int32_t length = 0;
        if (!Int32(length))
            return false;
        // As unsigned, a negative length turns huge (-1 becomes 4294967295) and fails the limit
        // below, so one comparison covers both cases.
        const auto size = static_cast<std::uint32_t>(length);
        if (size > ScenScenarioHeader::kMaxStringLength || size > m_size - m_position)
            return false;
        value.assign(reinterpret_cast<const char*>(m_bytes + m_position), size);
        m_position += size;
        return true;
    }
    bool Version(ScenScenarioHeader::Version& version)
    {
        return Int32(version[0]) && Int32(version[1]) && Int32(version[2]);
    }
    std::size_t Remaining() const { return m_size - m_position; }

private:
    const std::uint8_t* m_bytes;
    std::size_t m_size;
    std::size_t m_position = 0;
};

class ScenHeaderWriter
{
public:
    void Int32(std::int32_t value)
    {
        const auto raw = static_cast<std::uint32_t>(value);
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(static_cast<std::uint8_t>(raw >> (8 * i)));
    }
    void String(const std::string& value)
    {
        Int32(static_cast<std::int32_t>(value.size()));
        m_bytes.insert(m_bytes.end(), value.begin(), value.end());
    }
    void Version(const ScenScenarioHeader::Version& version)
    {
        for (const std::int32_t part : version)
            Int32(part);
    }
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};
} // namespace

bool ScenScenarioHeader::Read(CPodDatabase& database)
{
    const CPodBlob* blob = database.GetMetaData(kMetaDataKey);
    if (blob == nullptr || blob->GetSize() <= 0)
        return false;
    return FromBytes(blob->BeginRead(), static_cast<std::size_t>(blob->GetSize()));
}

// Fields are assigned as they are read, so a failure leaves the earlier ones changed. Bytes after
// the last expected field are ignored.
bool ScenScenarioHeader::FromBytes(const std::uint8_t* bytes, std::size_t size)
{
    ScenHeaderReader reader(bytes, size);
    std::int32_t header = 0;
    if (!reader.Int32(header) || !reader.Version(RequiredVersion) || !reader.Version(SavedVersion) ||
        !reader.Int32(Reserved) || !reader.String(Name) || !reader.String(Description))
        return false;
    // The tests follow the position of the fields in the record, not the age of the layouts. A
    // layout 4 record, for example, skips the start time, list number, file names and list text,
    // but still yields Text1, Hidden and Texts.
    if (header >= kScenHeaderListFields) {
        std::int32_t minutes = 0;
        if (!reader.Int32(minutes))
            return false;
        StartTime = FPDateTime(minutes);
    }
    std::int32_t duration = 0;
    if (!reader.Int32(duration))
        return false;
    Duration = FPDuration(duration);
    if (header >= kScenHeaderListFields && !reader.Int32(ListNumber))
        return false;
    if (header >= kScenHeaderText1 && !reader.String(Text1))
        return false;
    if (header >= kScenHeaderFileNames && !(reader.String(MapFileName) && reader.String(EstabFileName)))
        return false;
    if (header >= kScenHeaderListFields && !(reader.String(ListText) && reader.Int32(Value2)))
        return false;
    // Layouts before 4 carry no such field, so an earlier value must not survive the read.
    Hidden = 0;
    if (header >= kScenHeaderHidden && !reader.Int32(Hidden))
        return false;
    if (header >= kScenHeaderTexts) {
        std::int32_t count = 0;
        if (!reader.Int32(count) || count < 0)
            return false;
        // Each text takes at least its length field.
        if (static_cast<std::size_t>(count) > reader.Remaining() / 4)
            return false;
        Texts.clear();
        Texts.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            std::string text;
            if (!reader.String(text))
                return false;
            Texts.push_back(std::move(text));
        }
    }
    return true;
}

// A new field needs a higher layout number and a matching test in FromBytes at the same position.
std::vector<std::uint8_t> ScenScenarioHeader::ToBytes() const
{
    ScenHeaderWriter writer;
    writer.Int32(kHeaderVersion);
    writer.Version(RequiredVersion);
    writer.Version(SavedVersion);
    writer.Int32(Reserved);
    writer.String(Name);
    writer.String(Description);
    writer.Int32(static_cast<std::int32_t>(StartTime.GetMinutes()));
    writer.Int32(static_cast<std::int32_t>(Duration.GetMinutes()));
    writer.Int32(ListNumber);
    writer.String(Text1);
    writer.String(MapFileName);
    writer.String(EstabFileName);
    writer.String(ListText);
    writer.Int32(Value2);
    writer.Int32(Hidden);
    writer.Int32(static_cast<std::int32_t>(Texts.size()));
    for (const std::string& text : Texts)
        writer.String(text);
    // Bytes returns a reference, so without the move the whole buffer would be copied.
    return std::move(writer.Bytes());
}

bool ScenScenarioHeader::Write(CPodDatabase& database) const
{
    const std::vector<std::uint8_t> bytes = ToBytes();
    // The blob takes a signed 32-bit size; a larger count would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return false;
    CPodBlob blob;
    if (!blob.SetData(bytes.data(), static_cast<std::int32_t>(bytes.size())))
        return false;
    return database.SetMetaData(kMetaDataKey, blob);
}

// Versions compare part by part from the left, so a required 5.2.0 exceeds 5.1.31 although its
// last part is smaller. The message is left untouched when the check passes.
bool ScenScenarioHeader::CheckVersion(std::string& message) const
{
    if (SavedVersion < kOldestSavedVersion) {
        message = "This scenario was made for an earlier game and cannot be run in Tarvex 2.";
        return false;
    }
    if (RequiredVersion > kProgramVersion) {
        std::string required;
        FormatVersion(required);
        message = "Sorry, this scenario requires version " + required + " or later of Tarvex 2 to play.";
        return false;
    }
    return true;
}

void ScenScenarioHeader::FormatVersion(std::string& text) const
{
    // Three integers of up to 11 characters, two dots and the terminator need at most 36 bytes.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%d.%d.%d", RequiredVersion[0], RequiredVersion[1], RequiredVersion[2]);
    text = buffer;
}
