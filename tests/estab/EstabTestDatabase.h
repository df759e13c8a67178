#pragma once

// An establishment database in a temporary file for the record tests: built in
// memory, written at a chosen data version, and opened again.

#include "estab/EstabVersions.h"
#include "pod/CPodDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

class EstabTestDatabase : public CPodDatabase
{
public:
    EstabTestDatabase() : CPodDatabase(nullptr) {}
    void Upgrade(std::int32_t) override {}
};

class EstabTestFile
{
public:
    EstabTestFile()
    {
        static std::atomic<int> counter{0};
        m_path = (std::filesystem::temp_directory_path() /
                  ("estab-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".tve"))
                     .string();
    }
    ~EstabTestFile()
    {
        std::error_code ignored;
        std::filesystem::remove(m_path, ignored);
        std::filesystem::remove(m_path + ".index", ignored);
    }
    const std::string& GetPath() const { return m_path; }

    // Writes the database to the file at the data version and opens it anew.
    std::unique_ptr<EstabTestDatabase> WriteAndReopen(EstabTestDatabase& database,
                                                      std::int32_t version = kEstabVersionCurrent) const
    {
        EXPECT_TRUE(database.Create(m_path, version, 256));
        database.Close();
        auto reopened = std::make_unique<EstabTestDatabase>();
        EXPECT_TRUE(reopened->Open(m_path, CPodDatabase::kModeReadWrite));
        EXPECT_EQ(reopened->GetDataVersion(), version);
        return reopened;
    }

private:
    std::string m_path;
};

// Adds a new record of type T to the database and returns it.
template <class T>
T* AddRecord(CPodDatabase& database)
{
    T* record = new T();
    database.AddObject(record);
    return record;
}

template <class T>
T* GetRecord(CPodDatabase& database, std::int32_t objectID)
{
    return dynamic_cast<T*>(database.GetObject(T::GetStaticClassID(), objectID));
}
