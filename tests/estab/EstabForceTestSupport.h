#pragma once

// Shared pieces of the establishment tests: an archive over bytes at a chosen
// data version, a temporary establishment file, records added to a database,
// and the alerts the firepower computation shows.

#include "estab/EstabPodDatabase.h"
#include "estab/EstabTestDatabase.h"
#include "estab/EstabVersions.h"
#include "foundation/FPAlertImp.h"
#include "foundation/FPHeadlessAlert.h"
#include "pod/CPodArchive.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Bytes written or read at a data version, outside any database.
class EstabVersionArchive final : public CPodArchive
{
public:
    explicit EstabVersionArchive(std::int32_t version) : CPodArchive(true), m_version(version) {}
    EstabVersionArchive(std::vector<std::uint8_t> bytes, std::int32_t version)
        : CPodArchive(false), m_version(version), m_bytes(std::move(bytes))
    {
    }
    std::int32_t GetVersion() const override { return m_version; }
    void Transfer(void* data, std::int32_t count) override
    {
        const auto size = static_cast<std::size_t>(count);
        if (IsStoring()) {
            const auto* from = static_cast<const std::uint8_t*>(data);
            m_bytes.insert(m_bytes.end(), from, from + size);
            return;
        }
        const std::size_t taken = std::min(size, m_bytes.size() - m_position);
        if (taken > 0)
            std::memcpy(data, m_bytes.data() + m_position, taken);
        if (size > taken)
            std::memset(static_cast<std::uint8_t*>(data) + taken, 0, size - taken);
        m_position += taken;
        if (taken < size)
            SetFailed();
    }
    std::int64_t GetRemainingBytes() const override
    {
        return IsStoring() ? -1 : static_cast<std::int64_t>(m_bytes.size() - m_position);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
    std::size_t Position() const { return m_position; }

private:
    std::int32_t m_version;
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_position = 0;
};

// A file name in the temporary folder, removed with the object.
class EstabTempFile
{
public:
    EstabTempFile()
    {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("estab2-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tve");
    }
    ~EstabTempFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
    }
    const std::filesystem::path& GetPath() const { return m_path; }

    // Writes the database at the version and opens the file anew, read-only
    // as a scenario does; the records are then read back from the file.
    std::unique_ptr<EstabPodDatabase> WriteAndReopen(EstabPodDatabase& database, std::int32_t version) const
    {
        EXPECT_TRUE(database.Create(m_path.string(), version, 256));
        database.Close();
        auto reopened = std::make_unique<EstabPodDatabase>();
        EXPECT_TRUE(reopened->Open(m_path.string(), CPodDatabase::kModeReadOnly));
        EXPECT_EQ(reopened->GetDataVersion(), version);
        return reopened;
    }

private:
    std::filesystem::path m_path;
};


template <class T>
T* FindRecord(CPodDatabase& database, std::int32_t objectID)
{
    return dynamic_cast<T*>(database.GetObject(T::GetStaticClassID(), objectID));
}

// Records the alerts shown while it lives, instead of showing them.
class EstabAlertCapture
{
public:
    EstabAlertCapture() { SetAlertImp(FPAlertKind::Alert, &m_alert); }
    ~EstabAlertCapture() { SetAlertImp(FPAlertKind::Alert, nullptr); }
    std::vector<std::string> Messages() const { return m_alert.Messages(); }

private:
    FPHeadlessAlert m_alert{FPAlertKind::Alert};
};
