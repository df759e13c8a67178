/*
 * Gives checked access to a parsed JSON tree, one object at a time. Load reads a file and passes
 * its text to Parse, which makes the top-level view; Object and Objects make views of nested
 * objects. The views share ownership of the tree and point at their own node in it, so a nested
 * view stays usable after its parent is gone. The readers look a key up through Find or Require,
 * check type and limits, and throw ContentError with the file name and full field path on a bad
 * value.
 */
#include "content/ContentJson.h"

#include "content/ContentError.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>

namespace
{
const char* ContentJsonTypeName(const nlohmann::json& value)
{
    if (value.is_object())
        return "an object";
    if (value.is_array())
        return "a list";
    if (value.is_string())
        return "a text";
    if (value.is_boolean())
        return "true or false";
    // Covers whole and fractional numbers alike.
    if (value.is_number())
        return "a number";
    // Parsed text can hold no other kind of value than those tested above and null.
    return "null";
}

// A whole number as int64; unsigned values past int64 read as its maximum.
std::int64_t ContentJsonCoordinate(const nlohmann::json& value)
{
    // The library stores non-negative whole numbers as unsigned and negative ones as signed.
    // Callers must have checked that the value is a whole number.
    if (value.is_number_unsigned()) {
        const std::uint64_t number = value.get<std::uint64_t>();
        // 18446744073709551615 becomes 9223372036854775807 and then fails the caller's range
        // check; a plain cast would turn it into -1.
        return number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(number);
    }
    return value.get<std::int64_t>();
}

// Stream output drops trailing zeros, so 0.1 prints as "0.1" where std::to_string would print
// "0.100000". It keeps six significant digits, so 1000000 prints as "1e+06".
std::string ContentJsonFormatNumber(double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}
} // namespace

// The node must lie inside the tree that root owns, because only root keeps it alive.
ContentJson::ContentJson(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node, std::string fileName,
                         std::string fieldPath)
    : m_root(std::move(root)), m_node(node), m_fileName(std::move(fileName)), m_fieldPath(std::move(fieldPath))
{
}

ContentJson ContentJson::Load(const std::filesystem::path& path)
{
    const std::string fileName = path.string();
    // With an error code the filesystem calls do not throw their own exceptions, so these failures
    // surface as ContentError.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error || !std::filesystem::exists(status))
        throw ContentError(fileName + ": the file does not exist");
    // A folder exists too, but has no text to read.
    if (!std::filesystem::is_regular_file(status))
        throw ContentError(fileName + ": not a regular file");
    // The size is checked before reading, so an oversized file is refused without being loaded.
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        throw ContentError(fileName + ": the file cannot be read");
    if (size > kMaxFileBytes)
        throw ContentError(fileName + ": the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
    // Binary mode hands the bytes to the parser without line-end translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw ContentError(fileName + ": the file cannot be opened");
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw ContentError(fileName + ": the file cannot be read");
    return Parse(text, fileName);
}

ContentJson ContentJson::Parse(const std::string& text, const std::string& fileName)
{
    auto root = std::make_shared<nlohmann::json>();
    try {
        *root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& fault) {
        // A syntax error, or a number too large for a double ("5e400"): the
        // library's text names the fault, and its place for a syntax error.
        std::string what = fault.what();
        // The library's messages open with a bracketed identifier. The text after the first "] "
        // is kept, or the whole message if there is no such mark.
        const std::size_t at = what.find("] ");
        throw ContentError(fileName + ": not valid JSON: " + (at == std::string::npos ? what : what.substr(at + 2)));
    }
    // Lookup by key needs an object, so a list or a bare value at the top is refused here.
    if (!root->is_object())
        throw ContentError(fileName + ": the top level must be an object, not " + ContentJsonTypeName(*root));
    // Taken before root is moved: inside the call below, the move could empty root before get()
    // runs.
    const nlohmann::json* node = root.get();
    return ContentJson(std::move(root), node, fileName, "");
}

// Joins the view's path and a key with a dot: "sides[0]" and "name" give "sides[0].name". At the
// top level the path is empty and the key stands alone; an empty key names the view itself.
std::string ContentJson::FieldName(std::string_view key) const
{
    if (m_fieldPath.empty())
        return std::string(key);
    if (key.empty())
        return m_fieldPath;
    return m_fieldPath + "." + std::string(key);
}

// Takes a complete path, which list readers need for entries such as "speeds[1]"; Fail takes a key
// relative to this view.
void ContentJson::FailField(const std::string& field, const std::string& message) const
{
    throw ContentError(m_fileName + ": " + (field.empty() ? std::string("top level") : field) + ": " + message);
}

void ContentJson::Fail(std::string_view key, const std::string& message) const
{
    FailField(FieldName(key), message);
}

// Refuses fields outside the known list. Without this, a misspelt optional field would silently
// read as its fallback. Missing fields are not noticed here but by the reader that requires them.
void ContentJson::CheckKeys(std::initializer_list<std::string_view> known) const
{
    for (auto it = m_node->begin(); it != m_node->end(); ++it) {
        bool found = false;
        for (std::string_view name : known)
            found = found || it.key() == name;
        if (!found)
            Fail(it.key(), "unknown field");
    }
}

// Returns null only for an absent key. A field written as null is found, so it fails the later
// type check instead of taking a fallback.
const nlohmann::json* ContentJson::Find(std::string_view key) const
{
    const auto it = m_node->find(std::string(key));
    return it == m_node->end() ? nullptr : &*it;
}

bool ContentJson::Has(std::string_view key) const
{
    return Find(key) != nullptr;
}

const nlohmann::json& ContentJson::Require(std::string_view key) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        Fail(key, "missing");
    return *value;
}

// Checks that the field is a list with minCount to maxCount entries, both included. The entries
// themselves are left to the caller; listKind and itemNoun only word the errors.
const nlohmann::json& ContentJson::RequireList(std::string_view key, const char* listKind, const char* itemNoun,
                                               std::size_t minCount, std::size_t maxCount) const
{
    const nlohmann::json& value = Require(key);
    if (!value.is_array())
        Fail(key, std::string("must be ") + listKind + ", not " + ContentJsonTypeName(value));
    if (value.size() < minCount || value.size() > maxCount)
        Fail(key, "has " + std::to_string(value.size()) + " " + itemNoun + "; " + std::to_string(minCount) + " to " +
                      std::to_string(maxCount) + " are allowed");
    return value;
}

ContentJson ContentJson::Object(std::string_view key) const
{
    const nlohmann::json& value = Require(key);
    if (!value.is_object())
        Fail(key, std::string("must be an object, not ") + ContentJsonTypeName(value));
    // The address stays valid because the new view shares ownership of the tree.
    return ContentJson(m_root, &value, m_fileName, FieldName(key));
}

std::vector<ContentJson> ContentJson::Objects(std::string_view key, std::size_t minCount, std::size_t maxCount) const
{
    const nlohmann::json& value = RequireList(key, "a list", "entries", minCount, maxCount);
    std::vector<ContentJson> objects;
    objects.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index) {
        // The index becomes part of the path, so errors inside an entry read like
        // "weapons[2].crew".
        const std::string field = FieldName(key) + "[" + std::to_string(index) + "]";
        if (!value[index].is_object())
            FailField(field, std::string("must be an object, not ") + ContentJsonTypeName(value[index]));
        objects.push_back(ContentJson(m_root, &value[index], m_fileName, field));
    }
    return objects;
}

// Reads an object whose keys are names and whose values are counts. The pairs come in the
// library's sorted key order, not in the order written. An empty object gives an empty list.
std::vector<std::pair<std::string, std::int32_t>> ContentJson::Counts(std::string_view key, std::size_t maxCount,
                                                                      std::int32_t min, std::int32_t max) const
{
    const ContentJson object = Object(key);
    if (object.m_node->size() > maxCount)
        Fail(key, "has " + std::to_string(object.m_node->size()) + " entries; at most " + std::to_string(maxCount) +
                      " are allowed");
    std::vector<std::pair<std::string, std::int32_t>> counts;
    // Read through the nested view, so a bad count is reported as, say, "equipment.Rifle".
    for (auto it = object.m_node->begin(); it != object.m_node->end(); ++it)
        counts.emplace_back(it.key(), object.Int(it.key(), min, max));
    return counts;
}

std::string ContentJson::String(std::string_view key) const
{
    const nlohmann::json& value = Require(key);
    if (!value.is_string())
        Fail(key, std::string("must be a text, not ") + ContentJsonTypeName(value));
    const std::string& text = value.get_ref<const std::string&>();
    if (text.empty())
        Fail(key, "must not be empty");
    // The size counts bytes, so a letter outside ASCII uses up more than one.
    if (text.size() > kMaxTextLength)
        Fail(key, "is longer than " + std::to_string(kMaxTextLength) + " characters");
    return text;
}

// The fallback is returned unchecked and may be empty, although a text that is present may not be.
std::string ContentJson::String(std::string_view key, const std::string& fallback) const
{
    return Has(key) ? String(key) : fallback;
}

std::string ContentJson::FileName(std::string_view key, std::string_view extension) const
{
    const std::string name = String(key);
    // front() needs a non-empty name, which String guarantees. Refusing a leading dot also rules
    // out "..".
    bool plain = name.size() <= 64 && name.front() != '.';
    // Slashes and colons are not in the list, so the name cannot lead into another folder.
    for (char c : name)
        plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' ||
                          c == '-' || c == '_' || c == '.');
    if (!plain)
        Fail(key, "\"" + name + "\" is not a plain file name of at most 64 letters, digits, blanks, '-', '_' or '.'");
    // The first test demands at least one character before the extension and keeps the subtraction
    // from wrapping. The comparison is case-sensitive: "Sample.TVE" does not end in ".tve".
    if (name.size() <= extension.size() || name.compare(name.size() - extension.size(), extension.size(), extension) != 0)
        Fail(key, "\"" + name + "\" must end in " + std::string(extension));
    return name;
}

std::vector<std::string> ContentJson::Strings(std::string_view key, std::size_t minCount, std::size_t maxCount) const
{
    const nlohmann::json& value = RequireList(key, "a list", "entries", minCount, maxCount);
    std::vector<std::string> texts;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::string field = FieldName(key) + "[" + std::to_string(index) + "]";
        // Type comes first, since get_ref throws the library's own exception on a value that is no
        // text.
        if (!value[index].is_string() || value[index].get_ref<const std::string&>().empty())
            FailField(field, "must be a text that is not empty");
        if (value[index].get_ref<const std::string&>().size() > kMaxTextLength)
            FailField(field, "is longer than " + std::to_string(kMaxTextLength) + " characters");
        texts.push_back(value[index].get<std::string>());
    }
    return texts;
}

std::int32_t ContentJson::Int(std::string_view key, std::int32_t min, std::int32_t max) const
{
    const nlohmann::json& value = Require(key);
    // A number written as 5.0 is stored as a fraction and refused, even though its value is whole.
    if (!value.is_number_integer())
        Fail(key, std::string("must be a whole number, not ") + ContentJsonTypeName(value));
    // Unsigned values beyond the signed range would wrap in get<int64_t>.
    const std::int64_t number = ContentJsonCoordinate(value);
    // Compared in 64 bits, so 3000000000 is refused here and the cast below cannot lose anything.
    if (number < min || number > max)
        Fail(key, std::to_string(number) + " is outside " + std::to_string(min) + ".." + std::to_string(max));
    return static_cast<std::int32_t>(number);
}

// The limits apply only to a value that is present; the fallback is returned as given.
std::int32_t ContentJson::Int(std::string_view key, std::int32_t min, std::int32_t max, std::int32_t fallback) const
{
    return Has(key) ? Int(key, min, max) : fallback;
}

// Accepts whole numbers too, so 5 reads as 5.0. Both limits are allowed values.
double ContentJson::Number(std::string_view key, double min, double max) const
{
    const nlohmann::json& value = Require(key);
    if (!value.is_number())
        Fail(key, std::string("must be a number, not ") + ContentJsonTypeName(value));
    const double number = value.get<double>();
    // Comparisons with NaN are false, so the range test alone would let one through.
    if (!std::isfinite(number) || number < min || number > max)
        Fail(key, ContentJsonFormatNumber(number) + " is outside " + ContentJsonFormatNumber(min) + ".." +
                      ContentJsonFormatNumber(max));
    return number;
}

double ContentJson::Number(std::string_view key, double min, double max, double fallback) const
{
    return Has(key) ? Number(key, min, max) : fallback;
}

// Has no required form: an absent field gives the fallback. The numbers 0 and 1 are refused.
bool ContentJson::Bool(std::string_view key, bool fallback) const
{
    const nlohmann::json* value = Find(key);
    if (value == nullptr)
        return fallback;
    if (!value->is_boolean())
        Fail(key, std::string("must be true or false, not ") + ContentJsonTypeName(*value));
    return value->get<bool>();
}

// Turns [x, y] into a point on the map. The caller passes the full field path, since the value may
// be a field or an entry of a list.
FPPoint<std::int32_t> ContentJson::ReadPoint(const nlohmann::json& value, const std::string& field,
                                             std::int32_t width, std::int32_t height) const
{
    // The size is tested before the entries are touched, as the later tests read value[0] and
    // value[1].
    if (!value.is_array() || value.size() != 2 || !value[0].is_number_integer() || !value[1].is_number_integer())
        FailField(field, "must be a point [x, y] of two whole numbers (metres)");
    const std::int64_t x = ContentJsonCoordinate(value[0]);
    const std::int64_t y = ContentJsonCoordinate(value[1]);
    // The far edges belong to the map: on a width of 1000, x = 1000 passes and 1001 fails. The
    // check also makes the casts below fit.
    if (x < 0 || y < 0 || x > width || y > height)
        FailField(field, "the point (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the map (" +
                             std::to_string(width) + " x " + std::to_string(height) + " m)");
    return FPPoint<std::int32_t>(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y));
}

FPPoint<std::int32_t> ContentJson::Point(std::string_view key, std::int32_t width, std::int32_t height) const
{
    return ReadPoint(Require(key), FieldName(key), width, height);
}

// Points keep the order of the source, and repeated points are not refused.
std::vector<FPPoint<std::int32_t>> ContentJson::Points(std::string_view key, std::size_t minCount,
                                                       std::size_t maxCount, std::int32_t width,
                                                       std::int32_t height) const
{
    const nlohmann::json& value = RequireList(key, "a list of points", "points", minCount, maxCount);
    std::vector<FPPoint<std::int32_t>> points;
    points.reserve(value.size());
    for (std::size_t index = 0; index < value.size(); ++index)
        points.push_back(ReadPoint(value[index], FieldName(key) + "[" + std::to_string(index) + "]", width, height));
    return points;
}

std::vector<double> ContentJson::Numbers(std::string_view key, std::size_t minCount, std::size_t maxCount, double min,
                                         double max) const
{
    const nlohmann::json& value = RequireList(key, "a list of numbers", "entries", minCount, maxCount);
    std::vector<double> numbers;
    for (std::size_t index = 0; index < value.size(); ++index) {
        const std::string field = FieldName(key) + "[" + std::to_string(index) + "]";
        if (!value[index].is_number())
            FailField(field, "must be a number");
        const double number = value[index].get<double>();
        // Applies the same limits as Number, but names the entry, so a bad second speed is
        // reported as "speeds[1]".
        if (!std::isfinite(number) || number < min || number > max)
            FailField(field, ContentJsonFormatNumber(number) + " is outside " + ContentJsonFormatNumber(min) + ".." +
                                 ContentJsonFormatNumber(max));
        numbers.push_back(number);
    }
    return numbers;
}
