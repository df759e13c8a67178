#pragma once

#include "foundation/FPPoint.h"

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// One object of a readable content file with the way to it ("sides[1].units"),
// so that every complaint names the file and the field. Every getter checks
// presence, type, count and range, and throws ContentError otherwise.
class ContentJson
{
public:
    // A content file is small; anything larger is refused before it is read.
    static constexpr std::uintmax_t kMaxFileBytes = 4u * 1024u * 1024u;
    static constexpr std::size_t kMaxTextLength = 2000;

    // Reads and parses a file whose top level must be an object.
    static ContentJson Load(const std::filesystem::path& path);
    // Parses text as if read from the named file.
    static ContentJson Parse(const std::string& text, const std::string& fileName);

    const std::string& GetFileName() const noexcept { return m_fileName; }
    // The way to this object, empty at the top.
    const std::string& GetFieldPath() const noexcept { return m_fieldPath; }

    // Refuses a key that is not among the known ones: a misspelt key is
    // otherwise silently ignored.
    void CheckKeys(std::initializer_list<std::string_view> known) const;
    bool Has(std::string_view key) const;

    ContentJson Object(std::string_view key) const;
    // An array of objects, its length within the bounds.
    std::vector<ContentJson> Objects(std::string_view key, std::size_t minCount, std::size_t maxCount) const;
    // An object of name-number pairs, each number within the bounds.
    std::vector<std::pair<std::string, std::int32_t>> Counts(std::string_view key, std::size_t maxCount,
                                                             std::int32_t min, std::int32_t max) const;
    std::string String(std::string_view key) const;
    std::string String(std::string_view key, const std::string& fallback) const;
    // A plain file name (letters, digits, blanks, "-", "_" and ".") with the
    // extension: it names a file inside one content folder and nothing else.
    std::string FileName(std::string_view key, std::string_view extension) const;
    std::vector<std::string> Strings(std::string_view key, std::size_t minCount, std::size_t maxCount) const;
    std::int32_t Int(std::string_view key, std::int32_t min, std::int32_t max) const;
    std::int32_t Int(std::string_view key, std::int32_t min, std::int32_t max, std::int32_t fallback) const;
    double Number(std::string_view key, double min, double max) const;
    double Number(std::string_view key, double min, double max, double fallback) const;
    bool Bool(std::string_view key, bool fallback) const;
    // One [x, y] pair inside 0..width by 0..height.
    FPPoint<std::int32_t> Point(std::string_view key, std::int32_t width, std::int32_t height) const;
    // A list of [x, y] pairs, its length within the bounds, every point inside
    // 0..width by 0..height.
    std::vector<FPPoint<std::int32_t>> Points(std::string_view key, std::size_t minCount, std::size_t maxCount,
                                              std::int32_t width, std::int32_t height) const;
    // A list of numbers, its length within the bounds, each within min..max.
    std::vector<double> Numbers(std::string_view key, std::size_t minCount, std::size_t maxCount, double min,
                                double max) const;

    // Throws ContentError: "<file>: <field>: <message>".
    [[noreturn]] void Fail(std::string_view key, const std::string& message) const;

private:
    ContentJson(std::shared_ptr<const nlohmann::json> root, const nlohmann::json* node, std::string fileName,
                std::string fieldPath);

    std::string FieldName(std::string_view key) const;
    const nlohmann::json& Require(std::string_view key) const;
    // The list under key, with its entry count checked; listKind and itemNoun
    // word the error ("a list of points", "points").
    const nlohmann::json& RequireList(std::string_view key, const char* listKind, const char* itemNoun,
                                      std::size_t minCount, std::size_t maxCount) const;
    const nlohmann::json* Find(std::string_view key) const;
    FPPoint<std::int32_t> ReadPoint(const nlohmann::json& value, const std::string& field, std::int32_t width,
                                    std::int32_t height) const;
    [[noreturn]] void FailField(const std::string& field, const std::string& message) const;

    std::shared_ptr<const nlohmann::json> m_root;
    const nlohmann::json* m_node;
    std::string m_fileName;
    std::string m_fieldPath;
};
