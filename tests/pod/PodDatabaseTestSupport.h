#pragma once

// Small persistent classes and a database for the database tests. They live in
// the tests' own registry (FakeObjectStore.h), next to TestRecord (class 10).

#include "FakeObjectStore.h"
#include "PodFileTestSupport.h"

#include "pod/CPodDatabase.h"

#include <stdexcept>

// A run of bytes of any length: int32 size, then the bytes.
class TestPayload : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 21; }
    static constexpr const char* GetStaticClassName() { return "TestPayload"; }

    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        std::int32_t size = static_cast<std::int32_t>(bytes.size());
        archive.SerializeInt32(size);
        if (archive.IsLoading()) {
            if (size < 0 || !archive.CanRead(size)) {
                archive.SetFailed();
                return;
            }
            bytes.resize(static_cast<std::size_t>(size));
        }
        if (size > 0)
            archive.Transfer(bytes.data(), size);
    }
    const CPodClass& GetClass() const override;

    std::vector<std::uint8_t> bytes;
};

// An int whose storing can be made to throw or to fail, for the save's
// failure paths.
class TestFlaky : public CPodPersistent
{
public:
    static constexpr std::int32_t GetStaticClassID() { return 22; }
    static constexpr const char* GetStaticClassName() { return "TestFlaky"; }

    void Serialize(CPodArchive& archive) override
    {
        CPodPersistent::Serialize(archive);
        if (archive.IsStoring() && throwOnStore)
            throw std::runtime_error("refused to store");
        archive.SerializeInt32(value);
        if (archive.IsStoring() && failOnStore)
            archive.SetFailed();
    }
    const CPodClass& GetClass() const override;

    std::int32_t value = 0;
    bool throwOnStore = false;
    bool failOnStore = false;
};

inline const CPodClass& TestPayloadClass()
{
    static const CPodClassImp<TestPayload, CPodFactoryImp<TestPayload>> descriptor(
        CPodPersistent::GetStaticClassID(), TestRegistry());
    return descriptor;
}

inline const CPodClass& TestFlakyClass()
{
    static const CPodClassImp<TestFlaky, CPodFactoryImp<TestFlaky>> descriptor(CPodPersistent::GetStaticClassID(),
                                                                              TestRegistry());
    return descriptor;
}

inline const CPodClass& TestPayload::GetClass() const
{
    return TestPayloadClass();
}

inline const CPodClass& TestFlaky::GetClass() const
{
    return TestFlakyClass();
}

class TestDatabase : public CPodDatabase
{
public:
    TestDatabase() : CPodDatabase(&TestRegistry())
    {
        TestRecordClass();
        TestAbstractRecordClass();
        TestPayloadClass();
        TestFlakyClass();
    }
    ~TestDatabase() override = default;

    void Upgrade(std::int32_t dataVersion) override { upgradedFrom = dataVersion; }
    using CPodDatabase::GetFile;

    std::int32_t upgradedFrom = -1;
};

inline TestRecord* NewRecord(std::int32_t value, const std::string& name = "")
{
    auto* record = new TestRecord;
    record->value = value;
    record->name = name;
    return record;
}

// Gives the stored record objectID a new value and marks it for the next
// save; false when the database has no such record.
inline bool ChangeRecordValue(CPodDatabase& database, std::int32_t objectID, std::int32_t value)
{
    auto* record = dynamic_cast<TestRecord*>(database.GetObject(TestRecord::GetStaticClassID(), objectID));
    if (record == nullptr)
        return false;
    record->value = value;
    record->MarkModified();
    return true;
}

// The value of the stored record objectID; -1 when there is no such record
// (no test record holds -1).
inline std::int32_t RecordValueOf(CPodDatabase& database, std::int32_t objectID)
{
    auto* record = dynamic_cast<TestRecord*>(database.GetObject(TestRecord::GetStaticClassID(), objectID));
    return record != nullptr ? record->value : -1;
}

inline TestPayload* NewPayload(std::size_t size, std::uint8_t fill)
{
    auto* payload = new TestPayload;
    payload->bytes.assign(size, fill);
    return payload;
}
