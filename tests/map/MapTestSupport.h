/*
 * Provides shared helpers for the map tests: an in-memory archive, a database with an empty
 * upgrade step, a temporary folder and a recorder of information messages. The archive stores or
 * reads depending on its constructor, so a round trip passes the bytes of one archive to another.
 * The folder and the recorder acquire their resource on construction and release it on
 * destruction.
 */
#pragma once

#include "foundation/FPAlertImp.h"
#include "foundation/FPHeadlessAlert.h"
#include "map/MapVersions.h"
#include "pod/CPodArchive.h"
#include "pod/CPodDatabase.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

// An archive over a byte vector at a chosen data version, for stored forms.
class MapTestArchive final : public CPodArchive
{
public:
    explicit MapTestArchive(std::int32_t version) : CPodArchive(true), m_version(version) {}
    MapTestArchive(std::int32_t version, std::vector<std::uint8_t> bytes)
        : CPodArchive(false), m_version(version), m_bytes(std::move(bytes))
    {
    }

    std::int32_t GetVersion() const override { return m_version; }
    std::int64_t GetRemainingBytes() const override
    {
        // A storing archive has no end to measure and answers -1. The subtraction cannot wrap,
        // because Transfer never moves the position past the size.
        return IsStoring() ? -1 : static_cast<std::int64_t>(m_bytes.size() - m_position);
    }

    // Appends when storing; when reading, copies what is left, fills the rest with zeros and marks
    // the archive failed. Asking for 4 bytes with 2 left gives 2 bytes, 2 zeros and a failure. The
    // count must not be negative, as it is cast to an unsigned size.
    void Transfer(void* data, std::int32_t count) override
    {
        const auto size = static_cast<std::size_t>(count);
        if (IsStoring()) {
            const auto* from = static_cast<const std::uint8_t*>(data);
            m_bytes.insert(m_bytes.end(), from, from + size);
            return;
        }
        const std::size_t available = m_bytes.size() - m_position;
        const std::size_t taken = size < available ? size : available;
        if (taken > 0)
            std::memcpy(data, m_bytes.data() + m_position, taken);
        m_position += taken;
        if (taken < size) {
            // Only then: an empty read may come with no buffer at all.
            std::memset(static_cast<std::uint8_t*>(data) + taken, 0, size - taken);
            SetFailed();
        }
    }

    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::int32_t m_version;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// A database of the game's own classes that upgrades nothing.
class MapTestDatabase : public CPodDatabase
{
public:
    MapTestDatabase() : CPodDatabase(nullptr) {}
    void Upgrade(std::int32_t) override {}
};

// A fresh folder under the system's temporary folder, removed with its contents.
class MapTestFolder
{
public:
    MapTestFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tarvex-map-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string,
        // and it holds the real path afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        m_path = pattern;
    }
    ~MapTestFolder()
    {
        // The overload with an error code does not throw on a failed removal, which would end the
        // process from a destructor.
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    // A copy would remove the same folder a second time.
    MapTestFolder(const MapTestFolder&) = delete;
    MapTestFolder& operator=(const MapTestFolder&) = delete;

    std::string File(const char* name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Records the information messages shown while it lives.
class RecordedInfo
{
public:
    // Registers the address of a member, so the object must not be copied. The destructor sets
    // null and not an earlier receiver, so recorders should not be nested.
    RecordedInfo() { SetAlertImp(FPAlertKind::Info, &m_alert); }
    ~RecordedInfo() { SetAlertImp(FPAlertKind::Info, nullptr); }
    RecordedInfo(const RecordedInfo&) = delete;
    RecordedInfo& operator=(const RecordedInfo&) = delete;

    std::vector<std::string> Messages() const { return m_alert.Messages(); }

private:
    FPHeadlessAlert m_alert{FPAlertKind::Info};
};

inline constexpr std::int32_t kTestNodeDataSize = 256;
